// A Settings differing from the defaults in every key the settings window
// shows, for the tests that must tell each value from its default.
#pragma once

#include "options/settingsfile.h"

namespace tovali::test {

inline options::Settings UnusualSettings()
{
    options::Settings s;
    s.InsColor = 0x010203;
    s.UpdColor = 0x040506;
    s.MovColor = 0x070809;
    s.FontColor = 0x112233;
    s.BackColor = 0x445566;
    s.FindColor = 0x778899;
    s.FontSize = 12;
    s.TabIndent = 8;
    s.TabShow = false;
    s.DSpcShow = false;
    s.RetShow = true;
    s.VScroll = true;
    s.RulerShow = false;
    s.RowNumShow = false;
    s.FreeCur = false;
    s.CodeType = tovali::kCodeUtf8;
    s.UpdateDlg = true;
    s.Check.TrimLR = true;
    s.Check.TrimR = false;
    s.Check.Blank = false;
    s.Check.Text = true;
    s.FMove = false;
    s.AddRow = 7;
    return s;
}

}  // namespace tovali::test
