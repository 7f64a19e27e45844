Caligari V00.01ALH             
Grou V0.01 Id 1 Parent 0 Size 00000060
Name G
center 0 0 0
x axis 1 0 0
y axis 0 1 0
z axis 0 0 1
Mat1 V0.06 Id 3 Parent 1 Size 00000091
mat# 0
shader: phong facet: auto32
rgb 0.8,0.4,0.2
alpha 1 ka 0.25 ks 0.5 exp 0.5 ior 1.5
END  V1.00 Id 0 Parent 0 Size       0
