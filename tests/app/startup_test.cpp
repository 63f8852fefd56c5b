// Start-up: errors that end it, and the check for a display.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "errorbox.h"
#include "splash.h"
#include "startup.h"

namespace welkor {
namespace {

// What the modal box showed: its window title and its main text, as caught by closeNextBox.
struct BoxSeen {
    QString caption;
    QString text;
};

// Closes the first modal box that opens, keeping what it showed.
void closeNextBox(std::optional<BoxSeen>& seen) {
    // A zero-delay single shot fires at the next turn of an event loop, which is the modal box's
    // own loop when guardStartup opens one; if no modal widget is active then, seen stays empty.
    // The lambda holds seen by reference, so it must outlive the timer.
    QTimer::singleShot(0, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = BoxSeen{box->windowTitle(), box->text()};
            box->accept();
        }
    });
}

TEST(GuardStartup, ShowsAnEscapingErrorInTheErrorBoxAndEndsThatPart) {
    std::optional<BoxSeen> seen;
    closeNextBox(seen);
    bool after = false;
    // The throw skips the assignment, so after stays false unless the remainder of the callable
    // somehow runs.
    guardStartup([&after] {
        throw NoTimerError();
        after = true;
    });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, QStringLiteral("Not enough timers available."));
    EXPECT_EQ(seen->caption, applicationTitle());
    EXPECT_FALSE(after);
}

TEST(GuardStartup, ShowsNoBoxWhenNothingFails) {
    std::optional<BoxSeen> seen;
    closeNextBox(seen);
    int runs = 0;
    guardStartup([&runs] { ++runs; });
    // With no box to open a modal loop, this lets the pending timer fire here, where it finds
    // nothing to close.
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(seen.has_value());
}

struct DisplayCase {
    const char* name;
    const char* display;
    const char* wayland;
    const char* platform;
    bool available;
    // Makes gtest print the case by its name instead of its raw bytes.
    friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayAvailable : public testing::TestWithParam<DisplayCase> {
  protected:
    // Each variable of kNames is saved in order; an unset one is kept as nullopt so TearDown
    // unsets it rather than setting it empty.
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Restores by index, relying on saved_ holding one entry per kNames entry in the same order.
    void TearDown() override {
        for (size_t i = 0; i < std::size(kNames); ++i)
            set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

  private:
    std::vector<std::optional<std::string>> saved_;
};

// All three variables are set for every case, nullptr unsetting, so the runner's own environment
// cannot leak in.
TEST_P(DisplayAvailable, FollowsTheEnvironment) {
    const DisplayCase& c = GetParam();
    set("DISPLAY", c.display);
    set("WAYLAND_DISPLAY", c.wayland);
    set("QT_QPA_PLATFORM", c.platform);
    EXPECT_EQ(displayAvailable(), c.available);
}

// For example, XcbWithoutDisplay asks for xcb with no DISPLAY and gets false, while Offscreen
// needs no display and gets true.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayAvailable,
    testing::Values(DisplayCase{"Nothing", nullptr, nullptr, nullptr, false},
                    DisplayCase{"EmptyNames", "", "", nullptr, false},
                    DisplayCase{"XDisplay", ":0", nullptr, nullptr, true},
                    DisplayCase{"WaylandDisplay", nullptr, "wayland-0", nullptr, true},
                    DisplayCase{"XcbWithoutDisplay", nullptr, nullptr, "xcb", false},
                    DisplayCase{"Offscreen", nullptr, nullptr, "offscreen", true},
                    DisplayCase{"XcbWithDisplay", ":99", nullptr, "xcb", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt's own texts, such as the context menu of a field, come in Polish.
TEST(QtTranslations, TurnTheContextMenuOfAFieldPolish) {
    // A false result ends the test before any translator is installed, so nothing needs removing.
    ASSERT_TRUE(installQtTranslations(*qApp)) << "qtbase_pl.qm not found";
    QLineEdit edit(QStringLiteral("488,8"));
    edit.selectAll();
    // The caller owns the menu that createStandardContextMenu returns, so it is deleted when the
    // test ends.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text().section(u'\t', 0, 0);  // without the shortcut
    }
    // Taken out again, so that other tests see the texts they expect.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        // Each translator is removed from the application before it is deleted.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("S&kopiuj"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("&Copy")));
}

}  // namespace
}  // namespace welkor
