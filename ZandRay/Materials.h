// Colours and optical coefficients of a hit from the shape's material list:
// the first record that yields a colour decides.
#pragma once

#include "ZandRay/Fields.h"

namespace ray {

Node* MaterialColors(Node* shape, Color* second, Color* first, Color* third);
Node* MaterialColor(Node* shape, Color* first);

double MaterialReflection(Node* shape, Node* material);
double MaterialTransparency(Node* shape, Node* material);
double MaterialRefraction(Node* shape, Node* material);
double MaterialExponent(Node* shape, Node* material);

// Per-kind colour functions; second and third null for the first colour only.
int PlainMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third);
int ChessMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third);
int MarmorMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third);
int WoodMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third);
int SlideMaterial(Node* m, Node* shape, Color* first, Color* second, Color* third);

// Chess parity at the shape's (u, v): true for set A (odd).
bool ChessSetA(Node* m, Node* shape);

}  // namespace ray
