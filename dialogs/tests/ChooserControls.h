#pragma once

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace plix::testing {

// An old pattern file's bytes, for files a chooser test opens or replaces.
inline const Bytes kOldPattern{'P', 'A', 'T', 'T', 1, 2, 3, 4};

// The texts a list shows, blanks trimmed.
inline QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text().trimmed());
    return texts;
}

// A chooser's control by its design name; fails the test when missing.
template <typename T>
T& Control(QWidget& form, const char* name)
{
    T* control = form.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return *control;
}

// Types `name` into the emptied name box and confirms with Enter.
inline void TypeNameAndEnter(QWidget& form, const QString& name)
{
    auto& box = Control<QLineEdit>(form, "txtFileOpen");
    box.setFocus();
    box.clear();
    QTest::keyClicks(&box, name);
    QTest::keyClick(&box, Qt::Key_Return);
}

}  // namespace plix::testing
