Caligari V00.01ALH             
Grou V0.01 Id 100 Parent 0 Size 00000064
Name Scene
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
PolH V0.06 Id 101 Parent 100 Size 00000539
Name Cube
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
Transform
1 0 0 0
0 1 0 0
0 0 1 0
0 0 0 1
World Vertices 8
0 0 0
1 0 0
1 1 0
0 1 0
0 0 1
1 0 1
1 1 1
0 1 1
Texture Vertices 2
0.000000 0.000000
1.000000 1.000000
Faces 6
Face verts 4 flags 0 mat 0
<0,0> <3,1> <2,0> <1,1>
Face verts 4 flags 0 mat 0
<4,0> <5,1> <6,0> <7,1>
Face verts 4 flags 0 mat 0
<0,0> <1,1> <5,1> <4,0>
Face verts 4 flags 0 mat 0
<1,1> <2,0> <6,0> <5,1>
Face verts 4 flags 0 mat 0
<2,0> <3,1> <7,1> <6,0>
Face verts 4 flags 0 mat 0
<3,1> <0,0> <4,0> <7,1>
Mat1 V0.06 Id 102 Parent 101 Size 00000091
mat# 0
shader: phong facet: auto32
rgb 0.8,0.4,0.2
alpha 1 ka 0.25 ks 0.5 exp 0.5 ior 1.5
PolH V0.06 Id 103 Parent 100 Size 00000390
Name Tetra
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
Transform
1 0 0 5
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
END  V1.00 Id 0 Parent 0 Size       0
