/*
 * Converts between sRGB and hue, chroma and tone. The forward direction runs channels through
 * linear light, XYZ and adapted cone responses, then takes hue and chroma from CAM16 and tone from
 * luminance alone. The way back has no direct formula, because tone fixes luminance while the
 * model wants lightness J, so J is searched for numerically. If the result does not fit sRGB, an
 * outer search lowers the chroma and solves J again for each trial. All conversions share one set
 * of viewing conditions, computed on first use.
 */
#include "app/ui_kit/hct.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>

namespace vlx {
namespace {

constexpr double kPi = 3.14159265358979323846;
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// sRGB primaries with the D65 white, linear channels on a 0..100 scale.
constexpr Mat3 kRgbToXyz{
    {{0.41233895, 0.35762064, 0.18051042}, {0.2126, 0.7152, 0.0722}, {0.01932141, 0.11916382, 0.95034478}}};
// Must stay the inverse of the matrix above, or colours drift in a round trip.
constexpr Mat3 kXyzToRgb{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                          {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                          {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
// The CAM16 chromatic adaptation matrix and its inverse.
constexpr Mat3 kXyzToCat16{
    {{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854}, {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kCat16ToXyz{{{1.86206786, -1.01125463, 0.14918677},
                            {0.38752654, 0.62144744, -0.00897398},
                            {-0.01584150, -0.03412294, 1.04996444}}};
constexpr Vec3 kWhitePoint{95.047, 100.0, 108.883};

constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

Vec3 multiply(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double signOf(double v) {
    return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0);
}

// Undoes the sRGB transfer curve: 0 gives 0, 255 gives 100 and 128 gives about 21.6. The straight
// segment near black avoids the power curve there.
double linearized(int channel) {
    const double n = channel / 255.0;
    const double linear = n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

int delinearized(double linear) {
    const double n = linear / 100.0;
    // Slightly negative input takes the straight branch, so pow never sees a negative base. The
    // clamp then absorbs small excursions at both ends.
    const double encoded = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(encoded * 255.0)), 0, 255);
}

QRgb rgbFromLinear(const Vec3& linear) {
    return qRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

// The standard viewing conditions: D65 white, adapting luminance of a mid-grey
// (L* 50) scene at 200 lux / pi, average surround, illuminant not discounted.
struct ViewingConditions {
    double n = 0, aw = 0, nbb = 0, ncb = 0, c = 0, nc = 0, fl = 0, flRoot = 0, z = 0;
    Vec3 rgbD{};

    ViewingConditions() {
        const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const Vec3 white = multiply(kXyzToCat16, kWhitePoint);
        const double f = 0.8 + surround / 10.0;
        // With surround 2.0, f is 1.0 and the first branch gives c = 0.59 + 0.10 = 0.69.
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        const double degree =
            std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
        nc = f;
        // Scales each cone channel towards the white point by the degree of adaptation. At degree
        // 1 white would become 100 in every channel; at 0 the factor would be 1.
        for (int i = 0; i < 3; ++i) rgbD[i] = degree * (100.0 / white[i]) + 1.0 - degree;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4f = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
        flRoot = std::pow(fl, 0.25);
        n = yFromLstar(backgroundLstar) / kWhitePoint[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        Vec3 whiteAdapted{};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * white[i] / 100.0, 0.42);
            whiteAdapted[i] = 400.0 * factor / (factor + 27.13);
        }
        // The achromatic response of white. Dividing by it in hctFromRgb puts white at J = 100.
        aw = (2.0 * whiteAdapted[0] + whiteAdapted[1] + 0.05 * whiteAdapted[2]) * nbb;
    }
};

const ViewingConditions& conditions() {
    // Built once on the first call; initialisation of a local static is thread-safe in C++.
    static const ViewingConditions vc;
    return vc;
}

// The hue-dependent and constant parts of the inverse model, computed once
// per hue so that solving for lightness only repeats the J-dependent part.
struct HuePlane {
    double hueSin = 0, hueCos = 0, eccentricity = 0;
    explicit HuePlane(double hueDegrees) {
        const double radians = hueDegrees * kPi / 180.0;
        hueSin = std::sin(radians);
        hueCos = std::cos(radians);
        eccentricity = 0.25 * (std::cos(radians + 2.0) + 3.8);
    }
};

// Linear sRGB (0..100) of the CAM16 colour with lightness j and chroma on the plane.
Vec3 linearFromJch(double j, double chroma, const HuePlane& plane) {
    const ViewingConditions& vc = conditions();
    // J = 0 would divide by zero, so black is treated as having no chroma.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    // Reverses the alpha formula of hctFromRgb, just as the next line reverses its J formula. The
    // constants in both places must change together.
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = plane.eccentricity * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    // With zero chroma t is 0, so gamma, a and b vanish and only the achromatic part remains.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * plane.hueCos + 108.0 * t * plane.hueSin);
    const double a = gamma * plane.hueCos;
    const double b = gamma * plane.hueSin;
    const Vec3 adapted{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0, (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                       (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 cone{};
    for (int i = 0; i < 3; ++i) {
        const double magnitude = std::abs(adapted[i]);
        // The compression curve approaches 400, so a magnitude above that has no inverse and makes
        // the quotient negative. Clamping to 0 keeps pow from returning NaN.
        const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
        cone[i] = signOf(adapted[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
    }
    return multiply(kXyzToRgb, multiply(kCat16ToXyz, cone));
}

double luminanceOf(const Vec3& linear) {
    return kRgbToXyz[1][0] * linear[0] + kRgbToXyz[1][1] * linear[1] + kRgbToXyz[1][2] * linear[2];
}

bool inGamut(const Vec3& linear) {
    // Solved colours carry rounding error, so a channel such as -0.00000005 still counts as
    // inside.
    constexpr double kSlack = 1e-7;
    return std::all_of(linear.begin(), linear.end(), [](double v) { return v >= -kSlack && v <= 100.0 + kSlack; });
}

// Finds the CAM16 lightness J at which the colour of this hue and chroma has
// luminance y, and yields that colour in linear sRGB. The luminance grows
// with J, so a Newton step guarded by a shrinking bracket always converges.
Vec3 solveLightness(double chroma, const HuePlane& plane, double y, double startJ) {
    double low = 0.0;
    double high = 400.0;
    double j = std::clamp(startJ, 1.0, 100.0);
    Vec3 linear = linearFromJch(j, chroma, plane);
    for (int i = 0; i < 100; ++i) {
        const double current = luminanceOf(linear);
        const double error = current - y;
        // The tolerance is relative for y above 1 and absolute below it, so dark colours do not
        // demand an unreachable precision.
        if (std::abs(error) < 1e-10 * std::max(1.0, y)) break;
        if (error > 0)
            high = j;
        else
            low = j;
        // Treats luminance as roughly proportional to J squared, so the slope is 2Y / J. With j =
        // 50, luminance 20 and target 18, the step is 2 * 50 / 40 = 2.5 and the next J is 47.5.
        double next = current > 0 ? j - error * j / (2.0 * current) : (low + high) / 2.0;
        // A step outside the bracket is replaced by its midpoint. The negated test also catches
        // NaN, for which both comparisons are false.
        if (!(next > low && next < high)) next = (low + high) / 2.0;
        j = next;
        linear = linearFromJch(j, chroma, plane);
    }
    return linear;
}

}  // namespace

// L* 50 gives ft = 66 / 116 and Y of about 18.4. Below L* 8 the cube gives way to a straight line
// that reaches exactly 0 at L* 0.
double yFromLstar(double lstar) {
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    return 100.0 * (ft3 > kLabEpsilon ? ft3 : (116.0 * ft - 16.0) / kLabKappa);
}

double lstarFromY(double y) {
    const double t = y / 100.0;
    const double f = t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

Hct hctFromRgb(QRgb rgb) {
    const ViewingConditions& vc = conditions();
    const Vec3 linear{linearized(qRed(rgb)), linearized(qGreen(rgb)), linearized(qBlue(rgb))};
    const Vec3 xyz = multiply(kRgbToXyz, linear);
    const Vec3 cone = multiply(kXyzToCat16, xyz);
    Vec3 adapted{};
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        // The power is taken of the absolute value and the sign put back afterwards, since a
        // fractional power of a negative number is NaN.
        const double factor = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        adapted[i] = signOf(discounted) * 400.0 * factor / (factor + 27.13);
    }
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;
    double hue = std::atan2(b, a) * 180.0 / kPi;
    if (hue < 0) hue += 360.0;
    if (hue >= 360.0) hue -= 360.0;
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double eccentricity = 0.25 * (std::cos(hue * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eccentricity * vc.nc * vc.ncb;
    // The added 0.305 keeps the divisor above zero for black, where u is 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return Hct{hue, alpha * std::sqrt(j / 100.0), lstarFromY(xyz[1])};
}

QRgb rgbFromHct(double hue, double chroma, double tone) {
    // The ends of the scale leave no room for chroma, so they return black or white without a
    // search.
    if (tone <= 0.0) return qRgb(0, 0, 0);
    if (tone >= 100.0) return qRgb(255, 255, 255);
    const double y = yFromLstar(tone);
    // Greys need no hue: tone 50 gives Y of about 18.4 and a channel value of 119.
    if (chroma < 1e-4) {
        const int grey = delinearized(y);
        return qRgb(grey, grey, grey);
    }
    // fmod keeps the sign, so -30 stays -30 and the next line makes it 330; 750 becomes 30.
    hue = std::fmod(hue, 360.0);
    if (hue < 0) hue += 360.0;
    const HuePlane plane(hue);
    // Tone serves as the first guess for J because both are lightness scales from 0 to 100.
    const Vec3 wanted = solveLightness(chroma, plane, y, tone);
    if (inGamut(wanted)) return rgbFromLinear(wanted);
    // Out of gamut: the chroma that just fits lies between grey and the request.
    double inside = 0.0;
    double outside = chroma;
    // Grey of the wanted luminance, since the Y coefficients add up to 1. It is the answer if no
    // trial fits.
    Vec3 best{y, y, y};
    // Each pass halves the gap between a chroma that fits and one that does not. Forty passes
    // shrink a gap of 120 to about 1e-10.
    for (int i = 0; i < 40; ++i) {
        const double middle = (inside + outside) / 2.0;
        const Vec3 candidate = solveLightness(middle, plane, y, tone);
        if (inGamut(candidate)) {
            inside = middle;
            best = candidate;
        } else {
            outside = middle;
        }
    }
    return rgbFromLinear(best);
}

}  // namespace vlx
