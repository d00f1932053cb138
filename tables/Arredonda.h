#pragma once

namespace tesmira {

// Rounds half away from zero at `decimals` places, deciding on the value's decimal form with
// 18 significant digits: 0.125 → 0.13, 1.005 (1.00499999999999989) → 1.00, and 9.995 (the
// double 9.99499999999999922) → 9.99. Every money value of the tables passes through it.
double Arredonda(int decimals, double value);

} // namespace tesmira
