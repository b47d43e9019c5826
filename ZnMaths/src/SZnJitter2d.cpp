/*
 * Defines ten constant two-dimensional sample patterns of 1 to 16 points. Each is exported as a
 * count plus parallel x and y arrays whose entries all lie in [0, 1).
 */
#include "SZnJitter2d.h"

// The decimals are the samples themselves (0.1666666666 is that decimal, not 1/6).
namespace {
// The single sample lies at (0, 0).
constexpr double kJitter1X[1] = {0.0};
constexpr double kJitter1Y[1] = {0.0};
// Sample i is (kJitterNX[i], kJitterNY[i]), so the two samples here are (0.25, 0.75) and (0.75,
// 0.25).
constexpr double kJitter2X[2] = {0.25, 0.75};
constexpr double kJitter2Y[2] = {0.75, 0.25};
constexpr double kJitter3X[3] = {0.5033922635, 0.7806016275, 0.2261828938};
constexpr double kJitter3Y[3] = {0.8317967229, 0.2504380877, 0.4131553612};
constexpr double kJitter4X[4] = {0.375, 0.125, 0.875, 0.625};
constexpr double kJitter4Y[4] = {0.25, 0.75, 0.25, 0.75};
// The first of the five samples is (0.5, 0.5), and no two samples share an x value or a y value.
constexpr double kJitter5X[5] = {0.5, 0.3, 0.7, 0.9, 0.1};
constexpr double kJitter5Y[5] = {0.5, 0.1, 0.9, 0.3, 0.7};
constexpr double kJitter6X[6] = {0.4646464646, 0.1313131313, 0.5353535353,
                                 0.8686868686, 0.7979797979, 0.202020202};
constexpr double kJitter6Y[6] = {0.4646464646, 0.7979797979, 0.8686868686,
                                 0.5353535353, 0.1313131313, 0.202020202};
// No two of the eight samples share an x value or a y value, and the y values are the x values in
// another order.
constexpr double kJitter8X[8] = {0.5625, 0.0625, 0.3125, 0.6875, 0.8125, 0.9375, 0.4375, 0.1875};
constexpr double kJitter8Y[8] = {0.4375, 0.9375, 0.6875, 0.8125, 0.1875, 0.5625, 0.0625, 0.3125};
constexpr double kJitter9X[9] = {0.5,          0.1666666666, 0.5,          0.5,         0.1666666666,
                                 0.8333333333, 0.1666666666, 0.8333333333, 0.8333333333};
constexpr double kJitter9Y[9] = {0.5,          0.9444444444, 0.1666666666, 0.8333333333, 0.2777777777,
                                 0.3888888888, 0.6111111111, 0.7222222222, 0.0555555555};
constexpr double kJitter12X[12] = {0.4166666666, 0.9166666666, 0.25,         0.4166666666,
                                   0.75,         0.0833333333, 0.75,         0.25,
                                   0.5833333333, 0.9166666666, 0.0833333333, 0.5833333333};
constexpr double kJitter12Y[12] = {0.625, 0.875, 0.375, 0.125, 0.125, 0.125,
                                   0.625, 0.875, 0.375, 0.375, 0.625, 0.875};
// The sixteen samples use only four x values, each of them four times.
constexpr double kJitter16X[16] = {0.375, 0.625, 0.875, 0.125, 0.375, 0.875, 0.625, 0.375,
                                   0.625, 0.125, 0.125, 0.375, 0.875, 0.875, 0.125, 0.625};
constexpr double kJitter16Y[16] = {0.4375, 0.0625, 0.1875, 0.0625, 0.6875, 0.4375, 0.5625, 0.9375,
                                   0.3125, 0.5625, 0.8125, 0.1875, 0.9375, 0.6875, 0.3125, 0.8125};
} // namespace

// The count is the only length the struct carries, so it has to equal the size of both arrays. The
// arrays have static storage, so these pointers stay valid for the whole run.
const SZnJitter2d g_Jitter1 = {1, kJitter1X, kJitter1Y};
const SZnJitter2d g_Jitter2 = {2, kJitter2X, kJitter2Y};
const SZnJitter2d g_Jitter3 = {3, kJitter3X, kJitter3Y};
const SZnJitter2d g_Jitter4 = {4, kJitter4X, kJitter4Y};
const SZnJitter2d g_Jitter5 = {5, kJitter5X, kJitter5Y};
const SZnJitter2d g_Jitter6 = {6, kJitter6X, kJitter6Y};
const SZnJitter2d g_Jitter8 = {8, kJitter8X, kJitter8Y};
const SZnJitter2d g_Jitter9 = {9, kJitter9X, kJitter9Y};
const SZnJitter2d g_Jitter12 = {12, kJitter12X, kJitter12Y};
const SZnJitter2d g_Jitter16 = {16, kJitter16X, kJitter16Y};
