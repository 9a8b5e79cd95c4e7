#include "components/dsp/filters/yule_walker.h"

#include "components/dsp/vector/vector_math.h"

namespace Quillmark::DSP::Tool::Math {

bool AutoCorr::create()
{
    created = true;
    return !m_values.allocate(lagCount);
}

bool AutoCorr::destroy()
{
    m_values.release();
    return BaseDynamicTool::destroy();
}

const double* AutoCorr::correlate(const double* signal, int n, int lags)
{
    for (int lag = 0; lag < lags; ++lag)
        m_values[lag] = lag < n ? Vector::dot(signal, signal + lag, n - lag) : 0;
    return m_values.data();
}

} // namespace Quillmark::DSP::Tool::Math

namespace Quillmark::DSP::Tool::Filter {

namespace {

// The equations have a Toeplitz matrix, so Levinson's recursion solves them in p² steps where elimination takes p³.
// Orders reach the thousands.
void solveYuleWalker(const double* correlation, double* a, int p)
{
    Vector::zero(a, p);
    double error = correlation[0];
    for (int m = 0; m < p && error != 0; ++m) {
        double unexplained = correlation[m + 1];
        for (int k = 0; k < m; ++k)
            unexplained -= a[k] * correlation[m - k];
        const double reflection = unexplained / error;

        for (int low = 0, high = m - 1; low <= high; ++low, --high) {
            const double newLow = a[low] - reflection * a[high];
            a[high] -= reflection * a[low];
            a[low] = newLow;
        }
        a[m] = reflection;
        error *= 1 - reflection * reflection;
    }
}

} // namespace

bool AutoRegressionYuleWalkerFilterDesign::create()
{
    created = true;
    m_autoCorr.lagCount = order + 1;
    return order == 0 || m_autoCorr.create();
}

bool AutoRegressionYuleWalkerFilterDesign::destroy()
{
    m_autoCorr.destroy();
    return BaseDynamicTool::destroy();
}

void AutoRegressionYuleWalkerFilterDesign::design(const double* signal, int n, double* coefficients, int p)
{
    // The biased estimate would divide every lag by n, which cancels in the equations.
    solveYuleWalker(m_autoCorr.correlate(signal, n, p + 1), coefficients, p);
    if (reverseOutput)
        std::reverse(coefficients, coefficients + p);
}

} // namespace Quillmark::DSP::Tool::Filter
