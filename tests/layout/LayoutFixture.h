#pragma once
// The windows on the demo hospital, made as their commands make them; with
// INVENTORY_SCREENSHOTS=<folder> a test also saves what it looks at there as pictures.
#include "startup/modInventory.h"
#include "support/DemoHospital.h"
#include "support/Fixture.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <vector>

namespace layouttest {

class DemoWindowsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        testsupport::openDemoHospital(db());
        modInventory::loadHospitalInfo();
        shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        if (!shots.isEmpty()) QDir().mkpath(shots);
    }

    // A registered window made, given its values, loaded and shown as its command does.
    QWidget* open(const QString& name, const QVariantMap& values = {})
    {
        QWidget* w = ui::windows::create(name);
        if (!w) return nullptr;
        owned.emplace_back(w);
        made(w);
        for (auto it = values.cbegin(); it != values.cend(); ++it) w->setProperty(it.key().toLatin1().constData(), it.value());
        auto* win = dynamic_cast<ui::Window*>(w);
        if (!win || !win->load()) return nullptr;
        w->show();
        QApplication::processEvents();
        return w;
    }
    // What a test notes of a window just made, before its values and its load.
    virtual void made(QWidget*) {}

    QString shots;
    std::vector<std::unique_ptr<QWidget>> owned;
};

} // namespace layouttest
