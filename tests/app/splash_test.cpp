// The splash window and its two timers with the main window behind them.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <ostream>
#include <string>
#include <thread>

#include "mainwindow.h"
#include "splash.h"

namespace welkor {
namespace {

// Records whether a window has ever been shown.
class ShowRecorder : public QObject {
  public:
    bool shown = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            shown = true;
        return false;
    }
};

// The main window, then the splash window, as start-up creates them.
class SplashTest : public testing::Test {
  protected:
    void SetUp() override {
        mainWindow = new MainWindow;
        created.start();
        splash = new SplashWindow(*mainWindow);
        splash->installEventFilter(&recorder);
        title = mainWindow->windowTitle();
    }
    void TearDown() override {
        delete splash.data();
        delete mainWindow.data();
    }

    // The splash's picture and timers, by their names.
    const QLabel* picture() const { return splash->findChild<QLabel*>(QStringLiteral("Image1")); }
    const QTimer* timer(const char* name) const {
        return splash->findChild<QTimer*>(QString::fromLatin1(name));
    }

    QPointer<MainWindow> mainWindow;
    QPointer<SplashWindow> splash;
    QElapsedTimer created;
    ShowRecorder recorder;
    QString title;
};

TEST_F(SplashTest, IsBuiltHiddenWithItsPictureAndCountingTimers) {
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(splash->windowTitle(), QStringLiteral("WELKOR — uruchamianie…"));
    EXPECT_EQ(splash->minimumSize(), QSize(675, 200));
    EXPECT_EQ(splash->maximumSize(), QSize(675, 200));
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->geometry(), QRect(0, 0, 675, 200));
    EXPECT_EQ(picture()->pixmap().size(), QSize(675, 200));

    const Qt::WindowFlags flags = splash->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    ASSERT_NE(timer("Timer1"), nullptr);
    ASSERT_NE(timer("Timer2"), nullptr);
    EXPECT_EQ(timer("Timer1")->interval(), 200);
    EXPECT_EQ(timer("Timer2")->interval(), 1);
    EXPECT_GT(timer("Timer1")->timerId(), 0);
    EXPECT_GT(timer("Timer2")->timerId(), 0);
}

TEST_F(SplashTest, HidesTheMainWindowAtTheFirstTickAndBringsItBackAfter200Ms) {
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash && splash->isVisible(); }, 1000));
    EXPECT_FALSE(mainWindow->isVisible());

    // Later ticks keep the main window hidden until the long tick.
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash || !mainWindow->isVisible(); }, 1000));
    EXPECT_TRUE(splash) << "the splash ended before a second short tick";

    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));
    EXPECT_GE(created.elapsed(), 200);
    ASSERT_TRUE(mainWindow);
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(mainWindow->windowTitle(), title);

    // Nothing ticks any more.
    QTest::qWait(30);
    EXPECT_TRUE(mainWindow->isVisible());
}

struct TickOrder {
    const char* name;
    bool shortTickFirst;
    friend void PrintTo(const TickOrder& o, std::ostream* os) { *os << o.name; }
};

class TickOrderTest : public SplashTest, public testing::WithParamInterface<TickOrder> {};

// The long tick ends the splash whether or not a short tick came first; with
// no short tick before it, the splash is destroyed without ever being shown.
TEST_P(TickOrderTest, EndsWithTheMainWindowShownAndTheSplashDestroyed) {
    mainWindow->show();
    if (GetParam().shortTickFirst)
        splash->showInFront();
    splash->finish();
    EXPECT_TRUE(mainWindow->isVisible());
    QTest::qWait(30);
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(recorder.shown, GetParam().shortTickFirst);
}

INSTANTIATE_TEST_SUITE_P(Orders, TickOrderTest,
                         testing::Values(TickOrder{"ShortThenLong", true},
                                         TickOrder{"LongAlone", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// That closing the splash does not end the program needs a running
// application; the real-window check covers it.
TEST_F(SplashTest, ClosingTheSplashOnlyHidesItUntilTheNextTick) {
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash && splash->isVisible(); }, 1000));

    ASSERT_TRUE(splash->close());
    EXPECT_FALSE(splash->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash || splash->isVisible(); }, 1000));
    EXPECT_TRUE(splash) << "the splash ended before it came back";

    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));
    EXPECT_TRUE(mainWindow->isVisible());
}

// A timer on a thread that has no event dispatcher is refused by the
// platform: it reports itself active, with the id 0.
TEST(RequireTimer, AcceptsOnlyATimerThatReallyCounts) {
    QTimer counting;
    counting.start(1000);
    EXPECT_NO_THROW(requireTimer(counting));

    QTimer neverStarted;
    EXPECT_THROW(requireTimer(neverStarted), NoTimerError);

    bool active = false;
    int id = -1;
    std::string message;
    std::thread([&] {
        QTimer refused;
        refused.start(1000);
        active = refused.isActive();
        id = refused.timerId();
        try {
            requireTimer(refused);
        } catch (const WelkorError& error) {
            message = error.what();
        }
    }).join();
    EXPECT_TRUE(active);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(message, "Not enough timers available");
}

}  // namespace
}  // namespace welkor
