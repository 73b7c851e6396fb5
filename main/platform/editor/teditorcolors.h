// The colours of the parts of a pane besides its text (View.Colors).
#pragma once

#include <functional>
#include <utility>

#include "platform/editor/tcolor.h"

namespace tovali {

// View.Colors: the colours of the parts of the pane besides the text's own
// (TEditor::FontColor on TEditor::Color).
class TEditorColors {
public:
    TColor SelectColor() const { return selectColor_; }  // selected text (white)
    void SetSelectColor(TColor color);
    TColor SelectBkColor() const { return selectBkColor_; }  // selected background (navy)
    void SetSelectBkColor(TColor color);
    // The highlighted words (TEditor::ReserveWords): their text colour, their
    // background (clNone keeps the row's) and whether they are drawn bold.
    TColor ReserveColor() const { return reserveColor_; }
    void SetReserveColor(TColor color);
    TColor ReserveBkColor() const { return reserveBkColor_; }
    void SetReserveBkColor(TColor color);
    bool ReserveBold() const { return reserveBold_; }
    void SetReserveBold(bool bold);
    TColor RetMarkColor() const { return retMarkColor_; }
    void SetRetMarkColor(TColor color);
    TColor EofMarkColor() const { return eofMarkColor_; }
    void SetEofMarkColor(TColor color);
    TColor RulerColor() const { return rulerColor_; }
    void SetRulerColor(TColor color);
    TColor RulerBkColor() const { return rulerBkColor_; }
    void SetRulerBkColor(TColor color);
    TColor LeftbarColor() const { return leftbarColor_; }
    void SetLeftbarColor(TColor color);
    TColor LeftbarBkColor() const { return leftbarBkColor_; }
    void SetLeftbarBkColor(TColor color);

private:
    friend class TEditor;
    explicit TEditorColors(std::function<void()> changed) : changed_(std::move(changed)) {}
    std::function<void()> changed_;  // the pane repaints
    TColor selectColor_ = clWhite;
    TColor selectBkColor_ = clNavy;
    TColor reserveColor_ = clRed;
    TColor reserveBkColor_ = clNone;
    bool reserveBold_ = true;
    TColor retMarkColor_ = 0x808000;  // teal
    TColor eofMarkColor_ = 0x808000;
    TColor rulerColor_ = clGray;
    TColor rulerBkColor_ = 0xF0F0F0;
    TColor leftbarColor_ = clGray;
    TColor leftbarBkColor_ = 0xF0F0F0;
};

}  // namespace tovali
