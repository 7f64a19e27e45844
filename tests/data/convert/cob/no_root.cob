Caligari V00.01ALH             
Grou V0.01 Id 1 Parent 5 Size 00000060
Name G
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
END  V1.00 Id 0 Parent 0 Size       0
