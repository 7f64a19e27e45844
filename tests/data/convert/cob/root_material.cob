Caligari V00.01ALH             
Mat1 V0.06 Id 3 Parent 0 Size 00000091
mat# 0
shader: phong facet: auto32
rgb 0.8,0.4,0.2
alpha 1 ka 0.25 ks 0.5 exp 0.5 ior 1.5
END  V1.00 Id 0 Parent 0 Size       0
