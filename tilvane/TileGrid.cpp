/*
 * Web Mercator arithmetic on tiles(z) = 2^z tiles per side. tileColumn and tileRow turn degrees
 * into fractional tile coordinates, and columnLongitude and rowLatitude invert them. zoomForView
 * and visibleBox read an OrthoView. visibleTiles combines the box with those formulas, lowers the
 * zoom until the tile count fits the cap, and orders the tiles by distance from the view's centre.
 * gridStep picks the spacing of the latitude and longitude lines. There is no shared state.
 */
#include "TileGrid.h"

#include <algorithm>
#include <cmath>

namespace Tilvane {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
// Window samples per side when finding what the window shows.
constexpr int kSamples = 16;
constexpr int kRimSamples = 72;

double tiles(int z)
{
    return std::ldexp(1.0, z);
}

} // namespace

double tileColumn(double longitude, int z)
{
    // For example, longitude 0 at z 1 gives 0.5 * 2 = 1.0, the west edge of column 1.
    return (longitude + 180.0) / 360.0 * tiles(z);
}

double tileRow(double latitude, int z)
{
    const double lat = std::clamp(latitude, -kMercatorLimit, kMercatorLimit) * kDegToRad;
    // Clamping to the Mercator limit keeps tan and log finite. The north limit gives row 0,
    // latitude 0 gives 2^(z-1), and the south limit gives 2^z.
    return (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / kPi) / 2.0 * tiles(z);
}

double columnLongitude(double column, int z)
{
    return column / tiles(z) * 360.0 - 180.0;
}

double rowLatitude(double row, int z)
{
    return std::atan(std::sinh(kPi * (1.0 - 2.0 * row / tiles(z)))) * kRadToDeg;
}

int wrapColumn(long long x, int z)
{
    const long long n = 1LL << z;
    // C++ % keeps the sign of x, so n is added and the remainder taken again. For example, x = -1
    // at z 2 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3.
    return static_cast<int>(((x % n) + n) % n);
}

TileKey tileAt(double latitude, double longitude, int z)
{
    const long long n = 1LL << z;
    const double row = std::floor(tileRow(latitude, z));
    // std::remainder brings the longitude into -180..180, so 190 becomes -170 before the column is
    // taken. The row is clamped because the south limit gives exactly 2^z, one past the last row.
    const double column = std::floor(tileColumn(std::remainder(longitude, 360.0), z));
    TileKey key;
    key.z = z;
    key.x = wrapColumn(static_cast<long long>(column), z);
    key.y = static_cast<int>(std::clamp(row, 0.0, static_cast<double>(n - 1)));
    return key;
}

int zoomForView(const OrthoView& view)
{
    if (!view.valid())
        return 0;
    const double metresPerPixel = view.rangeX() / view.width();
    const double latitude = std::min(std::fabs(std::remainder(view.latitude(), 360.0)), kMercatorLimit);
    const double across = 2.0 * kPi * kEarthRadius * std::cos(latitude * kDegToRad);
    // This is the zoom at which the parallel's length, at 256 pixels per tile, matches the view's
    // pixel density. For example, if the parallel spans 1024 view pixels, log2(1024 / 256) = 2
    // gives zoom 2.
    const double z = std::round(std::log2(across / (kTilePixels * metresPerPixel)));
    // The negated test also sends NaN to 0.
    if (!(z > 0.0))
        return 0;
    return static_cast<int>(std::min<double>(z, kMaxZoom));
}

LatLonBox visibleBox(const OrthoView& view)
{
    // The box starts at the view's centre, so it stays a point when no sample lands.
    LatLonBox box{view.latitude(), view.latitude(), view.longitude(), view.longitude()};
    if (!view.valid())
        return box;
    auto take = [&box](double lat, double lon) {
        box.south = std::min(box.south, lat);
        box.north = std::max(box.north, lat);
        box.west = std::min(box.west, lon);
        box.east = std::max(box.east, lon);
    };
    const double w = view.width();
    const double h = view.height();
    double lat = 0.0, lon = 0.0;
    // Only points for which fromWindow succeeds widen the box.
    for (int i = 0; i <= kSamples; ++i)
        for (int j = 0; j <= kSamples; ++j)
            if (view.fromWindow(w * i / kSamples, h * j / kSamples, lat, lon))
                take(lat, lon);
    // The rim where it passes through the window.
    for (int k = 0; k < kRimSamples; ++k) {
        const double a = 2.0 * kPi * k / kRimSamples;
        // These are points on a circle of radius kEarthRadius about the view centre, mapped to
        // window pixels through rangeX and rangeY with the centre at half the width and height.
        const double x = (kEarthRadius * std::cos(a) / view.rangeX() + 0.5) * w;
        const double y = (kEarthRadius * std::sin(a) / view.rangeY() + 0.5) * h;
        if (x >= 0.0 && x <= w && y >= 0.0 && y <= h) {
            view.fromView(kEarthRadius * std::cos(a), kEarthRadius * std::sin(a), 0.0, lat, lon);
            take(lat, lon);
        }
    }
    for (double pole : {90.0, -90.0}) {
        double x = 0.0, y = 0.0;
        if (view.toWindow(pole, view.longitude(), x, y) && x >= 0.0 && x <= w && y >= 0.0 && y <= h) {
            take(pole, view.longitude());
            // A pole in the window spans every longitude, so the box becomes a full turn centred
            // on the view's longitude.
            box.west = view.longitude() - 180.0;
            box.east = view.longitude() + 180.0;
        }
    }
    return box;
}

std::vector<ViewTile> visibleTiles(const OrthoView& view, int& zoom, std::size_t cap)
{
    std::vector<ViewTile> result;
    // The loop ends at zoom 0 at the latest, because `continue` needs zoom > 0.
    zoom = std::clamp(zoom, 0, kMaxZoom);
    if (!view.valid())
        return result;
    const LatLonBox box = visibleBox(view);
    for (;; --zoom) {
        const long long n = 1LL << zoom;
        // One tile of margin: the samples can miss the edge of the view.
        long long west = static_cast<long long>(std::floor(tileColumn(box.west, zoom))) - 1;
        long long east = static_cast<long long>(std::floor(tileColumn(box.east, zoom))) + 1;
        // When the margin makes the span wider than a full turn, exactly n columns centred on the
        // view's column are kept, so no key appears twice. For example, at zoom 1 with middle
        // column 1, this gives west 0 and east 1.
        if (east - west + 1 > n) {
            const long long middle = static_cast<long long>(std::floor(tileColumn(view.longitude(), zoom)));
            west = middle - n / 2;
            east = west + n - 1;
        }
        const long long north = std::max(0LL, static_cast<long long>(std::floor(tileRow(box.north, zoom))) - 1);
        const long long south = std::min(n - 1, static_cast<long long>(std::floor(tileRow(box.south, zoom))) + 1);
        const auto count = static_cast<std::size_t>((east - west + 1) * (south - north + 1));
        if (count > cap && zoom > 0)
            continue;
        const double cx = tileColumn(view.longitude(), zoom);
        const double cy = tileRow(view.latitude(), zoom);
        std::vector<std::pair<double, ViewTile>> ordered;
        ordered.reserve(count);
        for (long long y = north; y <= south; ++y)
            for (long long x = west; x <= east; ++x) {
                const double dx = static_cast<double>(x) + 0.5 - cx;
                const double dy = static_cast<double>(y) + 0.5 - cy;
                ViewTile tile;
                // The key holds the wrapped column, while `column` keeps the unwrapped one so that
                // tiles beyond the date line are placed next to the centre.
                tile.key = TileKey{zoom, wrapColumn(x, zoom), static_cast<int>(y)};
                tile.column = x;
                ordered.emplace_back(dx * dx + dy * dy, tile);
            }
        // A stable sort keeps row-major order among equal distances, so the order is the same on
        // every call.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : ordered)
            result.push_back(entry.second);
        return result;
    }
}

double gridStep(double span)
{
    static const double kLargest = 30.0;
    // A span that is not positive, NaN or infinite gets the largest step.
    if (!(span > 0.0) || !std::isfinite(span))
        return kLargest;
    double step = kLargest;
    // Candidates run 50, 20, 10, 5, 2, 1, 0.5 and so on, skipping any at or above 30, and the last
    // one that still gives at most 10 parts is kept. For example, span 100 keeps 20 and then 10,
    // since 100 / 10 = 10 is not more than 10, and stops at 5, since 100 / 5 = 20, returning 10.
    for (double power = 10.0; power > 1e-7; power /= 10.0)
        for (double m : {5.0, 2.0, 1.0}) {
            const double candidate = m * power;
            if (candidate >= kLargest)
                continue;
            if (span / candidate > 10.0)
                return step;
            step = candidate;
        }
    return step;
}

} // namespace Tilvane
