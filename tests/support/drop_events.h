// Drops of files as the desktop delivers them to a window that takes drops.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace tovali::test {

// What a drop told the source.
struct DropOutcome {
    bool enterAccepted = false;
    bool dropAccepted = false;
};

// Drags the items over the window that holds target and lets go over the
// target's middle, as the desktop does: enter, move and drop, all addressed
// to that window, which takes drops for all its children.
inline DropOutcome Drop(QWidget* target, const QList<QUrl>& urls)
{
    QWidget* window = target->window();
    const QPointF pos = target->mapTo(window, target->rect().center());
    QMimeData data;
    data.setUrls(urls);
    DropOutcome outcome;
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    outcome.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    outcome.dropAccepted = drop.isAccepted();
    return outcome;
}

inline DropOutcome DropFiles(QWidget* target, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    return Drop(target, urls);
}

}  // namespace tovali::test
