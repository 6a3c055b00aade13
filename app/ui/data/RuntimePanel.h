#pragma once
// The instrument page's panel over the display runtime: each call passes to
// the runtime's view object unchanged, and the panel's definition and data
// thread end with it. The program uses the runtime's public view class.
#include "PanelView.h"
#include "view/PlexaView.h"

#include <memory>
#include <string>

namespace QARN {

template <class View>
class RuntimePanel : public PanelView {
public:
    RuntimePanel() : mView(std::make_unique<View>()) {}

    bool load(const std::string& path) override { return mView->load(path); }
    bool startView(bool animated) override { return mView->startView(animated); }
    bool stopView() override { return mView->stopView(); }
    void setBackgroundMode(bool on) override { mView->setBackgroundMode(on); }
    double width() override { return mView->width(); }
    double height() override { return mView->height(); }
    bool setVar(const std::string& name, long value) override { return mView->setVar(name, value); }
    bool setVar(const std::string& name, double value) override { return mView->setVar(name, value); }
    bool draw(bool force) override { return mView->draw(force); }

    View& view() { return *mView; }

private:
    std::unique_ptr<View> mView;
};

using PlexaPanel = RuntimePanel<Plexa2D::PlexaView>;

} // namespace QARN
