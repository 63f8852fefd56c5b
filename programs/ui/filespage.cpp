/*
 * Builds the "Różne" page on fixed geometry: a caption, a label for the file name, then one push
 * button per table row. Each button re-emits its row's page signal through a member-function
 * pointer. The buttons are kept in table order, which is also the focus order the page reports.
 * showFile is called once at the end, so the label starts with the no-name text.
 */
#include "filespage.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "caption.h"

namespace welkor {

namespace {

// 8 + 181 = 189, the right edge of "Otwórz…" and "Zapisz jako…" (x 100, width 89).
constexpr int kNameWidth = 181;  // the file name stays in the page's left half

// A button of the page: the design's name, its caption, where, and the
// page's signal it sends.
struct ButtonPlace {
    const char* name;
    const char* text;
    QRect geometry;
    // A signal of FilesPage, called on the page with ->* when its button is clicked.
    void (FilesPage::*request)();
};

}  // namespace

FilesPage::FilesPage(QWidget* window) : WindowPage(window, "Panel4") {
    autoSizeCaption(this, "FileCaption", "Plik pojazdu:", QPoint(8, 8));
    fileNameLabel_ = new QLabel(this);
    fileNameLabel_->setObjectName(QStringLiteral("FileNameLabel"));
    fileNameLabel_->setGeometry(8, 24, kNameWidth, kCaptionHeight);

    // The row order is the Tab order returned by focusOrder. A new button needs a row here and a
    // signal in the page.
    const ButtonPlace places[] = {
        {"NewButton", "Nowy", QRect(8, 48, 89, 25), &FilesPage::newRequested},
        {"OpenButton", "Otwórz…", QRect(100, 48, 89, 25), &FilesPage::openRequested},
        {"SaveButton", "Zapisz", QRect(8, 80, 89, 25), &FilesPage::saveRequested},
        {"SaveAsButton", "Zapisz jako…", QRect(100, 80, 89, 25), &FilesPage::saveAsRequested},
        {"ButtonChart", "Wykres…", QRect(200, 8, 89, 25), &FilesPage::chartRequested},
        {"ButtonReport", "Raport PDF…", QRect(200, 40, 97, 25), &FilesPage::reportRequested},
        {"ButtonAssess", "Ocena hamulca…", QRect(200, 72, 97, 25), &FilesPage::assessRequested},
        {"ButtonDesign", "Dobór i marginesy…", QRect(200, 104, 120, 25),
         &FilesPage::designRequested},
    };
    for (const ButtonPlace& place : places) {
        auto* button = new QPushButton(QString::fromUtf8(place.text), this);
        button->setObjectName(QString::fromLatin1(place.name));
        button->setGeometry(place.geometry);
        // The pointer is copied out because `places` is a local array that ends with the
        // constructor, while the lambda lives on.
        const auto request = place.request;
        // `emit` expands to nothing, so the parentheses around this->*request are what make the
        // member call bind before ().
        connect(button, &QPushButton::clicked, this, [this, request] { emit(this->*request)(); });
        buttons_.push_back(button);
    }
    showFile(QString());
}

void FilesPage::showFile(const QString& path) {
    // An empty path shows "bez nazwy" and leaves the tooltip empty.
    const QString name = path.isEmpty() ? QStringLiteral("bez nazwy") : QFileInfo(path).fileName();
    fileNameLabel_->setText(
        fileNameLabel_->fontMetrics().elidedText(name, Qt::ElideMiddle, fileNameLabel_->width()));
    fileNameLabel_->setToolTip(QDir::toNativeSeparators(path));
}

// Returns a copy of the button list, in table order.
std::vector<QWidget*> FilesPage::focusOrder() const {
    return buttons_;
}

}  // namespace welkor
