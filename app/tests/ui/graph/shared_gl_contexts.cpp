// The program lets all its GL contexts share objects, and the SDK's GL
// handler builds its shader programs once per process, in the first context
// that draws. A test program that runs all its cases in one process makes a
// widget (and a context) per case: it shares contexts as the program does,
// or the programs would go with the first case's context.
#include <QCoreApplication>

namespace {

const bool kShared = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

} // namespace
