/*
 * Draws the flight path from PathLevels, which are copies of the path at decreasing detail, each
 * split into chunks. There is one LineStrips per chunk, held in the same level-then-chunk order.
 * build prepares the levels and strips. draw picks the level for the current metres per pixel,
 * skips chunks that cannot reach the window, and renders each of the rest under a projection built
 * around that chunk's own origin.
 */
#include "MapPath.h"

#include "MapProjection.h"

#include "OpenGL/LineStrips.h"
#include "OpenGL/MatrixStack.h"
#include "TilvaneMap.h"

namespace QARN {

namespace {

// A chunk whose middle lies on the far hemisphere can still reach round
// the rim only when it is this large (metres).
constexpr double kFarSideReach = 1.0e6;

} // namespace

MapPath::MapPath() = default;

MapPath::~MapPath() = default;

void MapPath::clear()
{
    mStrips.clear();
    mLevels = PathLevels();
}

void MapPath::build(const std::vector<FlightPathPoint>& path, float lineWidth, bool smooth)
{
    clear();
    mLineWidth = lineWidth;
    mLevels.build(path);
    // One inner vector per level, filled in chunk order, so mStrips[index][i] always belongs to
    // levels()[index].chunks[i] in draw.
    for (const PathLevels::Level& level : mLevels.levels()) {
        auto& strips = mStrips.emplace_back();
        for (const PathLevels::Chunk& chunk : level.chunks) {
            auto strip = std::make_unique<ZOLT::OpenGL::LineStrips>();
            strip->setColor({1.0f, 0.0f, 0.0f, 1.0f});
            strip->setLineWidth(lineWidth);
            strip->setUseMultiColor(true);
            strip->setAntiAlias(smooth);
            strip->addLineStrip(chunk.vertices);
            strips.push_back(std::move(strip));
        }
    }
}

void MapPath::draw(const MapContext& view, const Tilvane::TilvaneMap& map, double width, double height) const
{
    // The negated comparisons also reject NaN widths and ranges.
    if (mLevels.empty() || !(width > 0.0) || !(view.range > 0.0))
        return;
    // For example, a 20000 m range across 1000 device pixels gives 20 m per pixel, which selects
    // the level.
    const double metresPerPixel = view.range / width;
    const std::size_t index = mLevels.levelFor(metresPerPixel);
    const PathLevels::Level& level = mLevels.levels()[index];
    for (std::size_t i = 0; i < level.chunks.size(); ++i) {
        const PathLevels::Chunk& chunk = level.chunks[i];
        double x = 0.0, y = 0.0;
        const bool front = map.latLong2Window(chunk.latitude, chunk.longitude, x, y);
        // The chunk's radius in pixels plus the line width. A chunk of radius 2000 m at 20 m per
        // pixel with a 3-pixel line may lie up to 103 pixels outside the window and still be
        // drawn.
        const double reach = chunk.radius / metresPerPixel + mLineWidth;
        if ((!front && chunk.radius < kFarSideReach) || x < -reach || x > width + reach || y < -reach
            || y > height + reach)
            continue;
        // The matrix is set again for every chunk, because each chunk's projection is centred on
        // its own origin.
        ZOLT::OpenGL::MatrixSet(
            earthProjection(view.range, view.rangeY, view.latitude, view.longitude, chunk.origin.data()));
        mStrips[index][i]->render(-1);
    }
}

} // namespace QARN
