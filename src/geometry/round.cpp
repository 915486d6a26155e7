// Stub: replaced by the real rounding.
#include "geometry/round.h"
std::unique_ptr<Shape> RoundShape(const Shape&) { return std::make_unique<Shape>(); }
