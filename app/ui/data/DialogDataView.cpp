#include "DialogDataView.h"

#include "CardContainer.h"
#include "DataHandler.h"
#include "RuntimePanel.h"
#include "Profile.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <cstdio>

namespace QARN {

DialogDataView::DialogDataView(QWidget* parent)
    : DialogDataView(parent, std::make_unique<PlexaPanel>(), DataHandler::instance().resourcePath() + kPanelFile)
{
}

DialogDataView::DialogDataView(QWidget* parent, std::unique_ptr<PanelView> panel, std::string panelFile)
    : QOpenGLWidget(parent), mPanel(std::move(panel)), mPanelFile(std::move(panelFile))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(&mTimer, &QTimer::timeout, this, &DialogDataView::slotTimeoutUpdate);
    mTimer.start(kRefreshMs);
}

DialogDataView::~DialogDataView()
{
    // Fonts, textures and display lists go with the context they were made
    // in; the runtime's data thread ends with the panel.
    makeCurrent();
    mPanel.reset();
    doneCurrent();
}

void DialogDataView::updateProfile()
{
    mVariables.updateProfile(Profile::instance());
    updateView();
}

void DialogDataView::setTime(double t)
{
    mTime = t;
    updateView();
}

void DialogDataView::slotTimeoutUpdate()
{
    updateView();
}

void DialogDataView::updateView()
{
    // A stopped panel takes no values; they are sent when it starts again.
    if (mStopped)
        return;
    mVariables.send(*mPanel, Profile::instance(), CardContainer::instance(), mTime);
    update();
}

void DialogDataView::init()
{
    makeCurrent();
    // Without a panel the widget stays white; the runtime's log says why.
    if (!mPanel->load(mPanelFile))
        std::printf("DialogDataView::init could not load <%s>\n", mPanelFile.c_str());
    mRunning = mPanel->startView(true);
    mPanel->setBackgroundMode(false);
    resizeGL(width(), height());
    mInitialised = true;
}

void DialogDataView::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    if (!mStopped)
        return;
    mStopped = false;
    mRunning = mPanel->startView(true);
    updateView();
}

void DialogDataView::hideEvent(QHideEvent* event)
{
    QOpenGLWidget::hideEvent(event);
    // The data thread would poll and sample for a page no one sees.
    if (!mRunning)
        return;
    mPanel->stopView();
    mRunning = false;
    mStopped = true;
}

void DialogDataView::initializeGL()
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float ratio = static_cast<float>(devicePixelRatioF());
    glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width(), 0.0, height(), -7000.0, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DialogDataView::resizeGL(int, int)
{
    // The widget's own size: the arguments are device pixels.
    mFit = fitPanel(width(), height(), mPanel->width(), mPanel->height());
    initializeGL();
}

void DialogDataView::paintGL()
{
    if (!mInitialised)
        init();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(mFit.x, mFit.y, 0.0);
    glScaled(mFit.scale, mFit.scale, 1.0);
    mPanel->draw(true);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace QARN
