// The instrument panel run by the display runtime and drawn in a Qt GL
// widget the way the instrument page does it: loaded with the widget's
// context current, started with its data thread, drawn without its
// background, scaled to fit onto a white clear. The gauges' pixels follow
// the variables the host sets.
#include <GL/glew.h>

#include "ColourProbe.h"
#include "InstrumentPanel.h"
#include "PanelInspect.h"
#include "TestTempDir.h"

#include "elements/text.h"
#include "view/PlexaView.h"
#include "view/PlexaViewImpl.h"
#include "view/pxView.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace instrumentpanel;

namespace {

// A widget hosting a view class (Plexa2D::PlexaView, or its implementation
// where a test reads the running definition) as the instrument page hosts it.
template <class View>
class PanelPage : public QOpenGLWidget
{
public:
    explicit PanelPage(std::string file) : mFile(std::move(file)) {}
    ~PanelPage() override
    {
        // Fonts and textures go with the context they were made in.
        makeCurrent();
        panel.stopView();
    }

    View panel;
    bool loaded = false;
    double scale = 0.0, x = 0.0, y = 0.0;

protected:
    void initializeGL() override
    {
        loaded = panel.load(mFile);
        panel.startView(true);
        panel.setBackgroundMode(false);
    }
    void resizeGL(int, int) override
    {
        if (panel.width() <= 0.0 || panel.height() <= 0.0)
            return;
        scale = std::min(width() / panel.width(), height() / panel.height());
        x = (width() - panel.width() * scale) / 2.0;
        y = (height() - panel.height() * scale) / 2.0;
    }
    void paintGL() override
    {
        glViewport(0, 0, width(), height());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, width(), 0.0, height(), -7000.0, 0.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTranslated(x, y, 0.0);
        glScaled(scale, scale, 1.0);
        panel.draw(true);
    }

private:
    std::string mFile;
};

template <class View>
std::unique_ptr<PanelPage<View>> showPage(const std::string& file, int w, int h)
{
    auto page = std::make_unique<PanelPage<View>>(file);
    page->resize(w, h);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        ADD_FAILURE() << "the page was not exposed";
    return page;
}

const QColor kScaleGrey(77, 82, 89);
const QColor kOkGreen(0, 192, 0);
const QColor kWarningAmber(255, 208, 0);
const QColor kLimitRed(255, 0, 0);

} // namespace

// The throttle gauge's arc sweeps 270 degrees from 135 over 0..100 %, in
// the colour of "ThrottleA_STATE"; under the arc lies the grey scale.
TEST(InstrumentPanelView, GaugePixelsFollowTheVariables)
{
    Panel model;
    ASSERT_TRUE(panelinspect::makePanel(panelinspect::Origin::Built, model));
    const panelinspect::Arc arc = panelinspect::arc(model.elements, "ThrottleA_ARC");
    ASSERT_TRUE(arc.found);

    auto page = showPage<Plexa2D::PlexaView>(panelinspect::shippedPanelPath(), 1400, 440);
    page->grabFramebuffer();
    ASSERT_TRUE(page->loaded);
    ASSERT_GT(page->scale, 0.0);
    // The runtime's angles turn clockwise from the right.
    auto at = [&](double percent) {
        const panelinspect::Pixel p = panelinspect::imagePixel(
            page->x, page->y, page->scale, page->height(),
            panelinspect::onArc(arc, panelinspect::sweepAngle(percent, 0.0, 100.0)));
        return QPoint(p.x, p.y);
    };
    auto shows = [&](QPoint probe, QColor colour) {
        return QTest::qWaitFor([&] { return colourprobe::near(page->grabFramebuffer(), probe, colour); }, 3000);
    };
    const QPoint middle = at(50.0), start = at(2.0);

    struct Step {
        double throttle;
        long state;
        QColor start, middle;
    };
    const Step steps[] = {
        {10.0, 0, kOkGreen, kScaleGrey},
        {90.0, 0, kOkGreen, kOkGreen},
        {90.0, 1, kWarningAmber, kWarningAmber},
        {20.0, 2, kLimitRed, kScaleGrey},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "throttle " << s.throttle << " state " << s.state);
        ASSERT_TRUE(page->panel.setVar("ThrottleA", s.throttle));
        ASSERT_TRUE(page->panel.setVar(stateVariable("ThrottleA"), s.state));
        EXPECT_TRUE(shows(start, s.start));
        EXPECT_TRUE(shows(middle, s.middle));
        double back = 0.0;
        EXPECT_TRUE(page->panel.getVar("ThrottleA", back));
        EXPECT_DOUBLE_EQ(back, s.throttle);
    }
    // The widget is wider than the panel: the bars beside it stay white.
    const QImage image = page->grabFramebuffer();
    EXPECT_EQ(image.pixelColor(2, image.height() / 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() / 2), QColor(Qt::white));
}

// A text action's format from a view file reaches printf only when it holds
// one conversion of its value's kind: "%s%n" shows the value plainly.
TEST(InstrumentPanelView, FormatsFromTheFileAreChecked)
{
    testfs::TempDir dir("qarn_format_view");
    const std::string file = (dir.path() / "format.v").string();
    {
        Panel view;
        view.header.x = 0;
        view.header.y = 0;
        view.header.width = 400;
        view.header.height = 100;
        DD_DATA_TYPE_STRUCT* source = addInternalSource(view);
        addVariable(source, PX_VALUE_DOUBLE, "V", "0");
        addVariable(source, PX_VALUE_STRING, "S", "");
        ModelBuilder model;
        for (const char* variable : {"V", "S"}) {
            ELEMENT_STRUCT* e = model.element(&view.elements, nullptr, ELEMENT_TEXT, std::string("TEXT_") + variable);
            auto* t = static_cast<TEXT_STRUCT*>(e->typeRecord);
            t->x = 200.0f;
            t->y = variable[0] == 'V' ? 70.0f : 30.0f;
            setField(t->text, "-");
            setField(t->fontFamily, "Arial");
            t->fontSize = t->size = 20;
            setField(model.action(e, ACTION_TEXT, variable)->format, "%s%n");
        }
        ASSERT_EQ(savePanel(view, file), 0);
    }
    auto page = showPage<Plexa2D::PlexaViewImpl>(file, 400, 100);
    page->grabFramebuffer();
    ASSERT_TRUE(page->loaded);
    ASSERT_TRUE(page->panel.setVar("V", 12.5));
    ASSERT_TRUE(page->panel.setVar("S", std::string("abc")));
    page->grabFramebuffer();
    ELEMENT_STRUCT* elements = page->panel.view()->elements;
    EXPECT_STREQ(panelinspect::find(elements, "TEXT_V")->attr.text, "12.5");
    EXPECT_STREQ(panelinspect::find(elements, "TEXT_S")->attr.text, "abc");
}
