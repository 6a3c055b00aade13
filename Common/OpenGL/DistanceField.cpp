#include "OpenGL/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

// The outline is found in two exact Euclidean distance transforms (the lower
// envelope of parabolas, one pass down the columns and one along the rows)
// that also say which pixel is nearest: one to the pixels that hold some of
// the shape, one to the pixels that hold some of the outside. A grey pixel
// places the outline within itself: the straight edge whose normal follows
// the coverage gradient and which leaves exactly that coverage inside. A
// pixel's distance is then its distance to the nearest such pixel plus that
// pixel's own distance to its edge.

namespace {

constexpr double kFar = 1e20;
constexpr double kBelowAll = -1e30; // below every intersection of two parabolas

// Scratch space of the transforms: one line's worth, and the nearest row
// and column of every pixel.
struct Work {
    std::vector<double> f;
    std::vector<int> v;
    std::vector<double> z;
    std::vector<int> row;
    std::vector<int> column;
};

// One line of n values `step` apart: values[q] becomes min over p of
// (q - p)^2 + values[p], and nearest[q] (same spacing) the p that gives it.
void transformLine(double* values, int* nearest, int n, std::size_t step, Work& w)
{
    for (int q = 0; q < n; ++q)
        w.f[std::size_t(q)] = values[std::size_t(q) * step];
    int k = 0;
    w.v[0] = 0;
    w.z[0] = kBelowAll;
    w.z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        double s = 0;
        for (;;) {
            const int p = w.v[std::size_t(k)];
            s = ((w.f[std::size_t(q)] + double(q) * q) - (w.f[std::size_t(p)] + double(p) * p)) / (2.0 * (q - p));
            if (s > w.z[std::size_t(k)])
                break;
            --k;
        }
        ++k;
        w.v[std::size_t(k)] = q;
        w.z[std::size_t(k)] = s;
        w.z[std::size_t(k) + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (w.z[std::size_t(k) + 1] < q)
            ++k;
        const int p = w.v[std::size_t(k)];
        values[std::size_t(q) * step] = double(q - p) * (q - p) + w.f[std::size_t(p)];
        nearest[std::size_t(q) * step] = p;
    }
}

// Squared distance to, and index of, the nearest site for every pixel, in
// place: sites hold 0 (or a small squared offset), other pixels kFar.
void transform2d(std::vector<double>& grid, std::vector<int>& site, int width, int height, Work& w)
{
    for (int y = 0; y < height; ++y) {
        const std::size_t start = std::size_t(y) * std::size_t(width);
        transformLine(grid.data() + start, w.column.data() + start, width, 1, w);
    }
    for (int x = 0; x < width; ++x)
        transformLine(grid.data() + x, w.row.data() + x, height, std::size_t(width), w);
    // The row pass chose the column within each row, the column pass the row.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            const int r = w.row[i];
            const int p = w.column[std::size_t(r) * std::size_t(width) + std::size_t(x)];
            site[i] = r * width + p;
        }
    }
}

// Distance from a pixel's centre to the straight edge through the pixel
// that leaves `a` of it inside, the edge's normal (nx, ny); positive when
// the centre lies outside. The edge cuts a corner off the pixel until it
// reaches the far corner of the near side, then moves linearly.
double edgeOffset(double a, double nx, double ny)
{
    double c = std::abs(nx), s = std::abs(ny);
    const double length = std::hypot(c, s);
    if (length == 0)
        return 0.5 - a;
    c /= length;
    s /= length;
    if (c < s)
        std::swap(c, s);
    const double corner = 0.5 * s / c; // coverage when the edge meets the near corner
    if (a < corner)
        return 0.5 * (c + s) - std::sqrt(2.0 * c * s * a);
    if (a > 1.0 - corner)
        return -0.5 * (c + s) + std::sqrt(2.0 * c * s * (1.0 - a));
    return (0.5 - a) * c;
}

// The image's coverage as fractions, read with its edges repeated outward.
class Coverage
{
public:
    Coverage(const unsigned char* image, int width, int height, int stride)
        : m_width(width), m_height(height), m_values(std::size_t(width) * std::size_t(height))
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_values[index(x, y)] = image[std::size_t(y) * std::size_t(stride) + std::size_t(x)] / 255.0f;
    }

    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(m_width) + std::size_t(x); }
    double at(std::size_t i) const { return m_values[i]; }
    double at(int x, int y) const
    {
        return m_values[index(std::clamp(x, 0, m_width - 1), std::clamp(y, 0, m_height - 1))];
    }

    // The pixel's edge offset, its normal from the coverage gradient (along
    // the axis where the coverage is flat).
    double offset(int x, int y) const
    {
        const double a = at(x, y);
        if ((a == 0 || a == 1) && flatAround(x, y, a))
            return 0.5 - a;
        constexpr double r2 = 1.4142135623730951;
        const double gx = at(x + 1, y - 1) + r2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1)
            - r2 * at(x - 1, y) - at(x - 1, y + 1);
        const double gy = at(x - 1, y + 1) + r2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1)
            - r2 * at(x, y - 1) - at(x + 1, y - 1);
        return edgeOffset(a, gx, gy);
    }

private:
    bool flatAround(int x, int y, double a) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(x + dx, y + dy) != a)
                    return false;
        return true;
    }

    int m_width;
    int m_height;
    std::vector<float> m_values; // float halves the memory a large atlas touches
};

} // namespace

int sdfBuildDistanceField(unsigned char* out, int outStride, float radius, const unsigned char* image, int width,
                          int height, int stride)
{
    if (!out || !image || width <= 0 || height <= 0 || stride < width || outStride < width || !(radius > 0.0f))
        return 0;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    try {
        const Coverage coverage(image, width, height, stride);
        // Sites: for the distance outside, every pixel holding some of the
        // shape; for the distance inside, every pixel holding some outside.
        // A grey site weighs in with its offset along the axis, which picks
        // the nearer edge where two compete.
        std::vector<double> toShape(count), toOutside(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double a = coverage.at(i);
            const double d = 0.5 - a;
            toShape[i] = a > 0 ? (d > 0 ? d * d : 0) : kFar;
            toOutside[i] = a < 1 ? (d < 0 ? d * d : 0) : kFar;
        }
        const std::size_t longest = std::size_t(std::max(width, height));
        Work work{std::vector<double>(longest), std::vector<int>(longest), std::vector<double>(longest + 1),
                  std::vector<int>(count), std::vector<int>(count)};
        std::vector<int> nearestShape(count), nearestOutside(count);
        transform2d(toShape, nearestShape, width, height, work);
        transform2d(toOutside, nearestOutside, width, height, work);

        std::vector<float> offsets(count);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                offsets[coverage.index(x, y)] = static_cast<float>(coverage.offset(x, y));

        // The transforms pick the nearest site by its centre; the nearest
        // edge may pass through a neighbour of it whose edge lies closer.
        auto nearestEdge = [&](int x, int y, int site, bool shape) {
            const int cx = site % width, cy = site / width;
            double best = kFar;
            for (int sy = std::max(cy - 1, 0); sy <= std::min(cy + 1, height - 1); ++sy) {
                for (int sx = std::max(cx - 1, 0); sx <= std::min(cx + 1, width - 1); ++sx) {
                    const std::size_t j = coverage.index(sx, sy);
                    if (shape ? coverage.at(j) <= 0 : coverage.at(j) >= 1)
                        continue;
                    const double dx = x - sx, dy = y - sy;
                    const double apart = std::sqrt(dx * dx + dy * dy);
                    best = std::min(best, shape ? apart + offsets[j] : apart - offsets[j]);
                }
            }
            return best;
        };

        // Beyond the radius (and the half pixel an offset can add) the field
        // is saturated: the centre distance says enough there. Everything
        // is read from the copies above, so the output may be the input.
        const double saturated = (radius + 2.0) * (radius + 2.0);
        const double scale = 127.5 / radius;
        for (int y = 0; y < height; ++y) {
            unsigned char* row = out + std::size_t(y) * std::size_t(outStride);
            for (int x = 0; x < width; ++x) {
                const std::size_t i = coverage.index(x, y);
                const double a = coverage.at(i);
                double d = 0; // positive inside
                if (a > 0 && a < 1)
                    d = -offsets[i];
                else if (a <= 0)
                    d = toShape[i] > saturated ? -std::sqrt(toShape[i]) : -nearestEdge(x, y, nearestShape[i], true);
                else
                    d = toOutside[i] > saturated ? std::sqrt(toOutside[i])
                                                 : nearestEdge(x, y, nearestOutside[i], false);
                row[x] = static_cast<unsigned char>(std::lround(std::clamp(127.5 + d * scale, 0.0, 255.0)));
            }
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
