Caligari V00.01ALH             
Grou V0.01 Id 1 Parent 0 Size 00000060
Name G
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
PolH V0.06 Id 2 Parent 1 Size -0000100
Name A
END  V1.00 Id 0 Parent 0 Size       0
