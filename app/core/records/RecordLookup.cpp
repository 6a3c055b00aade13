// Values of the working data set: the per-second index and the lookup the
// views call for every value they show.
#include "CardContainer.h"
#include "IndexBuilder.h"
#include "StampLimits.h"

#include "Profile.h"

#include "Misc/Timer.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QARN {

void CardContainer::calcIndex()
{
    ZOLT::Misc::Timer timer("calcIndex");
    for (auto& [id, list] : data.ids) {
        list.index.clear();
        IndexBuilder builder(data.end, list.entries.size());
        std::size_t j = 0;
        for (auto it = list.entries.cbegin(); it != list.entries.cend(); ++it, ++j)
            builder.add(list, j, it->time);
        builder.finish(list, stamps::indexSlots(data.end, list.entries.size()));
    }
}

double CardContainer::getValue(const ProfileParameter& parameter, double t, int& state, QColor& colour)
{
    RecordIdList& list = data.ids[static_cast<std::uint32_t>(parameter.canId)];
    const std::size_t n = list.entries.size();
    // Seconds outside 0 .. (int)end + 1 (and NaN) have no value.
    if (n == 0 || !(t > -1.0) || stamps::wholeSeconds(t) - 2 >= stamps::wholeSeconds(data.end))
        return 0.0;

    // Start where the second of t begins; a second past the index (a
    // sparse list's slots are bounded) starts at the last slot, which lies
    // before it as well.
    std::size_t j = indexStart(list, t);
    while (j < n && list.entries[j].time < t)
        ++j;

    // After a parameter's last frame its value holds up to the data set's
    // end: a read-out dropping to zero there would be wrong.
    std::size_t used;
    if (j < n)
        used = j == 0 ? 0 : j - 1;
    else if (t <= data.end)
        used = n - 1;
    else
        return 0.0;
    return Profile::instance().getDouble(list.entries[used], parameter, state, colour, true);
}

double CardContainer::getValue(const ProfileParameter& parameter, double t)
{
    int state = 0;
    QColor colour;
    return getValue(parameter, t, state, colour);
}

QString CardContainer::time(double seconds)
{
    // Whole milliseconds, wrapped like a signed 32-bit count.
    const std::int64_t ms = stamps::wholeSeconds(seconds * 1000.0);
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
    return QTime(0, 0).addMSecs(wrapped).toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace QARN
