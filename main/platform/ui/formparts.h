// Small builders of form data shared by the windows: the forms' face, a
// named panel, a layout without margins (as panels aligned to their parent's
// edges give), the place in the middle of the screen, and a control's Tag.
#pragma once

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QString>

namespace tovali {

// The face the forms' control places are measured for, at a pixel height; a
// substitute stands in where it is missing.
inline QFont FormFace(int pixels)
{
    QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
    face.setPixelSize(pixels);
    return face;
}

// Centred on the primary screen, at its present size.
inline void CentreOnScreen(QWidget* form)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->geometry().center() - form->rect().center());
}

inline QFrame* NewPanel(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(shape);
    return panel;
}

// A layout without margins or spacing.
template <typename Layout> Layout* NewTightLayout(QWidget* parent)
{
    auto* layout = new Layout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Controls carry their Tag as the dynamic property "Tag".
inline void SetTag(QObject* control, int tag) { control->setProperty("Tag", tag); }

}  // namespace tovali
