// Acting on the real modal boxes and dialogs that a test opens.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

namespace tovali::test {

// Runs act on the next modal window once it is up (its event loop runs).
inline void WhenModalShows(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no modal window came up";
        act(modal);
    });
}

inline QPushButton* ButtonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace tovali::test
