// Seeds of the view file fuzz target from the older revisions: the sample
// of every reader family, written by the tests' writer of the old layouts,
// and one file per family whose old text claims more bytes than follow.
#include "OldViewFixtures.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int revision : oldview::familyRevisions()) {
        const std::string stem = folder + "/old-" + std::to_string(revision);
        oldview::View view = oldview::sampleView(revision);
        if (!oldview::saveBytes(stem, oldview::write(view)))
            return 1;
        oldview::Element text;
        text.code = 4;
        text.fields = oldview::sampleFields(4, revision);
        text.fields["text#n"] = int32_t(250);
        view.sections[0].elements = {text};
        if (!oldview::saveBytes(stem + "-text", oldview::write(view)))
            return 1;
    }
    return 0;
}
