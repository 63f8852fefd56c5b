// The standard error box and the application title it carries.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

#include "errorbox.h"
#include "errors.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

// TitleCase pairs a program path with the title expected from it; an empty path and a name that
// starts with a dot both give an empty title.
struct TitleCase {
    const char* path;
    const char* title;
};

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotWithTheRestOfItLowerCased) {
    // Only the file name counts, so the dot in the folder "a.b" is ignored. The first letter is
    // kept as it is, and the rest up to the first dot is lower-cased: "WELKOR.EXE" gives "WELKOR",
    // which becomes "Welkor". The same works for Polish letters.
    const TitleCase cases[] = {
        {"/usr/bin/welkor", "welkor"},
        {"/opt/WELKOR.EXE", "Welkor"},
        {"/home/a.b/WeLKor.bin.old", "Welkor"},
        {"welkor", "welkor"},
        {"/x/ŁÓDŹ", "Łódź"},
        {"/x/.hidden", ""},
        {"", ""},
    };
    for (const TitleCase& c : cases) {
        // The path is streamed into the failure so the failing case is named.
        EXPECT_EQ(applicationTitleFor(QString::fromUtf8(c.path)).toStdString(), c.title) << c.path;
    }
}

TEST(ApplicationTitle, ComesFromThisProgramsFile) {
    // Compared with the title worked out from the running executable, so nothing is hard-coded; a
    // non-empty title is also required.
    EXPECT_EQ(applicationTitle(), applicationTitleFor(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(applicationTitle().isEmpty());
}

struct MessageCase {
    const char* message;
    const char* shown;
};

TEST(ErrorBox, IsAModalStopBoxWithOneOkButtonAndTheFullStopRule) {
    // The full stop is added unless the text already ends in '.', '%' or ')'. A digit, a slash or
    // a Polish letter still gets one, markup stays as literal text, and an empty message stays
    // empty.
    const MessageCase cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Already a sentence.", "Already a sentence."},
        {"Ends in a percent 5%", "Ends in a percent 5%"},
        {"Ends in a digit 5", "Ends in a digit 5."},
        {"Ends in a parenthesis (x)", "Ends in a parenthesis (x)"},
        {"Ends in a slash/", "Ends in a slash/."},
        {"Kończy się na ą", "Kończy się na ą."},
        {"'<b>x</b>' is not a valid floating point value",
         "'<b>x</b>' is not a valid floating point value."},
        {"", ""},
    };
    for (const MessageCase& c : cases) {
        showErrorBox(QString::fromUtf8(c.message));
        const std::vector<ShownBox> boxes = takeShownBoxes();
        // ASSERT stops the case before boxes[0] is read when no box or more than one was recorded.
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes[0].text.toStdString(), c.shown);
        EXPECT_EQ(boxes[0].title, applicationTitle());
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    }
}

TEST(ErrorBox, ReportsAnErrorThatLeavesAHandlerAndTheProgramGoesOn) {
    // The exception leaves the handler; runHandler reports it in a box rather than ending the test
    // process, and the full stop rule still applies.
    runHandler([] { throw FloatError(FloatFault::DivisionByZero); });
    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "Floating point division by zero.");
}

}  // namespace
}  // namespace welkor::testing_ui
