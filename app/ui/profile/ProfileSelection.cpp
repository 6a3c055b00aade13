/*
 * Converts between the selected flags of every device's parameter records and a set of parameter
 * paths, walking all devices and all their parameters in both directions.
 */
#include "ProfileSelection.h"

#include "ProfileTypes.h"

namespace QARN {
namespace ProfileSelection {

std::set<QString> selected(const ProfileInfo& info)
{
    std::set<QString> paths;
    for (const auto& [number, device] : info.devices) {
        for (const auto& [key, parameter] : device.parameters) {
            if (parameter.selected)
                paths.insert(parameter.path);
        }
    }
    return paths;
}

void restore(ProfileInfo& info, const std::set<QString>& paths)
{
    for (auto& [number, device] : info.devices) {
        for (auto& [key, parameter] : device.parameters)
            parameter.selected = paths.count(parameter.path) != 0;
    }
}

} // namespace ProfileSelection
} // namespace QARN
