// Writes the instrument page's panel as a binary view file.
//
//   instrumentpanel OUT.v
#include "InstrumentPanel.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // The only argument is the output path. A wrong count exits with 2, while a failed build or
    // write exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.v\n", argv[0]);
        return 2;
    }
    // The panel is declared inside the try, so its records are freed during unwinding before the
    // handler prints the error.
    try {
        instrumentpanel::Panel panel;
        instrumentpanel::buildPanel(panel);
        if (instrumentpanel::savePanel(panel, argv[1]) != 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
