#pragma once

// Whether the save the desktop's session manager asks for now is that of a
// log-out or shutdown, which ends the session once the programs have saved
// (unless one of them cancels it), or a checkpoint that ends nothing. Qt's
// save request does not tell the two apart; the session connection it opened
// (XSMP, over ICE) does. Only meaningful while such a request is handled.
namespace SessionEnding {

// True for a log-out or shutdown; false for a checkpoint. True as well where
// no session connection can be found (another platform): the program then
// behaves as though the session were ending.
bool underWay();

} // namespace SessionEnding
