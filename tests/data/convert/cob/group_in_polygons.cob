Caligari V00.01ALH             
Grou V0.01 Id 1 Parent 0 Size 00000060
Name G
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
PolH V0.06 Id 2 Parent 1 Size 00000386
Name A
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
Transform
1 0 0 0
0 1 0 0
0 0 1 0
0 0 0 1
World Vertices 4
0 0 0
2 0 0
0 2 0
0 0 2
Texture Vertices 2
0.000000 0.000000
1.000000 1.000000
Faces 4
Face verts 3 flags 0 mat 0
<0,0> <2,0> <1,1>
Face verts 3 flags 0 mat 0
<0,0> <1,1> <3,1>
Face verts 3 flags 0 mat 0
<1,1> <2,0> <3,1>
Face verts 3 flags 0 mat 0
<2,0> <0,0> <3,1>
Grou V0.01 Id 3 Parent 2 Size 00000062
Name Sub
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
END  V1.00 Id 0 Parent 0 Size       0
