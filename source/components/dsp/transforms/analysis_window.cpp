/*
 * Computes window shapes sample by sample, and the gain that makes up for the level they take
 * away. makeWindow() deals with lengths below 3 itself, so windowValue() and its helpers can
 * divide by n - 1 and n / 2 without a check for zero. Some shapes are laid out by position from 0
 * to 1, others by the distance in samples from index n / 2.
 */
#include "components/dsp/transforms/analysis_window.h"

#include "components/dsp/transforms/cosine_windows.h"
#include "components/dsp/vector/vector_math.h"

#include <cmath>
#include <numbers>

namespace Quillmark::DSP {

namespace {

using std::numbers::pi;

// cosineWindow() supplies the alternating signs. In this set and the four below, the terms add up
// to 1, which makes the value at position 0.5 equal to 1.
constexpr double kBlackmanHarris[] = {0.3635819267707608, 0.4891774371450171, 0.1365995139786921, 0.01064112210553003};
constexpr double kFlatTopped[] = {0.239524, 0.458092, 0.258488, 0.043896};
constexpr double kRosenfeld[] = {0.381, 0.5, 0.119};
constexpr double kBlackmanHarris7[] = {0.2712203605850388,    0.4334446123274422,  0.2180041228929303,
                                       0.06578534329560609,   0.01076186730534183, 0.0007700127105808265,
                                       0.00001368088305992921};
constexpr double kBlackmanHarris9[] = {0.2384331152777942,   0.400554534864382,     0.2358242530472107,
                                       0.09527918858383112,  0.02537395516617152,   0.004152432907505835,
                                       0.000368560416329818, 0.0000138435559391703, 0.0000001161808358932861};

double gaussian(double deviationsToEdge, int i, int n)
{
    // For n = 5 and 4 deviations, index 0 gives -2 * 2 * 4 / 4 = -4, and index 2 gives 0, the
    // peak. With an even n the peak lies half a sample after the middle.
    const double deviation = (i - n / 2) * 2 * deviationsToEdge / (n - 1);
    return std::exp(-0.5 * deviation * deviation);
}

double kaiser(double alpha, double position)
{
    // Runs from -1 to 1, so the root is 0 at both ends, where the window still has the value 1 /
    // I0(alpha * pi).
    const double fromMiddle = 2 * position - 1;
    return std::cyl_bessel_i(0, alpha * pi * std::sqrt(1 - fromMiddle * fromMiddle)) / std::cyl_bessel_i(0, alpha * pi);
}

double parzen(int i, int n)
{
    const int distance = std::abs(i - n / 2);
    const double j = double(distance) / (n / 2);
    // The two cubics meet halfway out: for n = 8 and i = 2, j is 0.5 and both give 0.25.
    return distance > n / 4 ? 2 * std::pow(1 - j, 3) : 1 - 6 * j * j + 6 * j * j * j;
}

double windowValue(EWindowType type, int i, int n)
{
    // For n = 4 the symmetric positions are 0, 1/3, 2/3 and 1, the periodic ones 0, 1/4, 1/2 and
    // 3/4; the latter leave the end point to the next period.
    const double symmetric = double(i) / (n - 1);
    const double periodic = double(i) / n;
    switch (type) {
    case EWindowType::Rectangular: break;
    case EWindowType::Triangle: return 1 - std::abs(2 * symmetric - 1);
    case EWindowType::Hamming: return cosineWindow(kHammingTerms, symmetric);
    case EWindowType::Hann: return cosineWindow(kHannTerms, symmetric);
    case EWindowType::Blackman: return cosineWindow(kBlackmanTerms, symmetric);
    case EWindowType::BlackmanHarris: return cosineWindow(kBlackmanHarris, periodic);
    case EWindowType::BlackmanHarris7th: return cosineWindow(kBlackmanHarris7, symmetric);
    case EWindowType::BlackmanHarris9th: return cosineWindow(kBlackmanHarris9, periodic);
    case EWindowType::BlackmanHarrisSquared: return std::sqrt(cosineWindow(kFourTermBlackmanHarrisTerms, symmetric));
    case EWindowType::FlatTopped: return cosineWindow(kFlatTopped, symmetric);
    case EWindowType::Rosenfeld: return cosineWindow(kRosenfeld, symmetric);
    case EWindowType::Welch: return 1 - std::pow(2 * periodic - 1, 2);
    case EWindowType::Parzen: return parzen(i, n);
    case EWindowType::Gaussian4: return gaussian(4, i, n);
    case EWindowType::Gaussian5: return gaussian(5, i, n);
    case EWindowType::Gaussian6: return gaussian(6, i, n);
    case EWindowType::Kaiser2: return kaiser(2, symmetric);
    case EWindowType::Kaiser3_5: return kaiser(3.5, symmetric);
    case EWindowType::Kaiser5: return kaiser(5, symmetric);
    case EWindowType::Sine: return std::sin(pi * symmetric);
    case EWindowType::SineSquared: return std::pow(std::sin(pi * symmetric), 2);
    case EWindowType::SineCubed: return std::pow(std::sin(pi * symmetric), 3);
    case EWindowType::Sine4th: return std::pow(std::sin(pi * symmetric), 4);
    }
    // Reached by Rectangular and by numbers without an enumerator, such as 11 or 15.
    return 1;
}

} // namespace

void makeWindow(EWindowType type, float* window, int n, float* factor)
{
    for (int i = 0; i < n; ++i)
        window[i] = n < 3 ? 1 : float(windowValue(type, i, n));
    // Hann with n = 5 is 0, 0.5, 1, 0.5, 0, so the factor is 5 / 2 = 2.5.
    if (factor)
        *factor = n > 0 ? float(n / Vector::sum(window, n)) : 1;
}

} // namespace Quillmark::DSP
