// The law editor of the vehicle page: a named set fills the coefficients
// and chooses the parametric law, the curve follows every change at the
// vehicle's block force, a text that does not read is named.

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>

#include <gtest/gtest.h>

#include <string>

#include "laweditor.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

QLineSeries* curveOf(const LawEditor& editor) {
    const QList<QAbstractSeries*> series = editor.chartView()->chart()->series();
    return series.size() == 1 ? qobject_cast<QLineSeries*>(series.front()) : nullptr;
}

TEST(LawEditor, ASetFillsTheCoefficientsAndTheCurveFollows) {
    const SheetValues sheet(',');
    LawEditor editor(sheet, readSheetNumbers(sheet, ','), ',');
    EXPECT_EQ(editor.materialIndex(), 0);
    editor.coefficientEdit(0)->setText(QStringLiteral("0,06"));
    EXPECT_EQ(editor.setList()->currentIndex(), 0);  // no set has these
    emit editor.setList()->activated(3);             // "Kompozyt K"
    EXPECT_EQ(editor.setList()->currentIndex(), 3);
    EXPECT_EQ(editor.materialIndex(), static_cast<int>(BlockMaterial::Parametric));
    const char* expected[] = {"0,055", "200", "50", "150", "75"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text(editor.coefficientEdit(i)), expected[i]) << i;
    }
    // At 0 km/h and the default wagon's 30,47 kN on a block:
    // 0,055 × 230,47/80,47 × 150/75 = 0,3150.
    QLineSeries* curve = curveOf(editor);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->count(), 81);  // 0 to 160 km/h every 2 km/h
    EXPECT_NEAR(curve->at(0).y(), 0.3150, 5e-5);
    EXPECT_EQ(curve->at(80).x(), 160);
    EXPECT_NE(text(editor.chartView()->chart()->title()).find("30,5 kN"), std::string::npos);
    EXPECT_EQ(text(editor.statusLabel()->text()), kLiteratureRemark);

    // A changed coefficient redraws: k1 doubled doubles μ.
    editor.coefficientEdit(0)->setText(QStringLiteral("0,11"));
    EXPECT_NEAR(curveOf(editor)->at(0).y(), 0.6301, 5e-5);
    EXPECT_EQ(editor.texts().coefficients[0], "0,11");
    EXPECT_EQ(editor.setList()->currentIndex(), 0);
    // Typed back as the set writes it, the set is shown again.
    editor.coefficientEdit(0)->setText(QStringLiteral("0,055"));
    EXPECT_EQ(editor.setList()->currentIndex(), 3);
}

TEST(LawEditor, NamesATableThatDoesNotReadAndDrawsNoCurve) {
    SheetValues sheet(',');
    sheet.setMaterialIndex(static_cast<int>(BlockMaterial::Table));
    LawEditor editor(sheet, readSheetNumbers(sheet, ','), ',');
    ASSERT_NE(curveOf(editor), nullptr);
    EXPECT_EQ(curveOf(editor)->at(0).y(), 0.32);
    editor.speedTableEdit()->setText(QStringLiteral("0 0,3; 40"));
    EXPECT_EQ(text(editor.statusLabel()->text()),
              "Pole „Tabela μ(V)” musi podawać punkty „x wartość” rozdzielone średnikami, a "
              "punkt 2 jest „40”");
    ASSERT_NE(curveOf(editor), nullptr);
    EXPECT_EQ(curveOf(editor)->count(), 0);
    EXPECT_EQ(editor.texts().speedTable, "0 0,3; 40");
}

}  // namespace
}  // namespace welkor::testing_ui
