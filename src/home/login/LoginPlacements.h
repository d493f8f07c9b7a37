#pragma once
// The login screen's numbers, in the logical view. A centre placement is the point an object
// pivoted at its centre is put at (a pressed button shrinks towards it). The contents of the form
// and of the two lists are given from the view's corner; the inputs' boxes are their sizes; the
// saved-account buttons are stacked from the first one's centre; the error dialog's text and
// buttons are placed from the dialog's centre.
#include "WyPlatform/Util.h"
#include "WyPlatform/stage/Placement.h"

namespace lexoria {

struct LoginPlacements {
  static constexpr double VIEW_WIDTH = 2208, VIEW_HEIGHT = 1242, CENTRE_X = VIEW_WIDTH / 2, CENTRE_Y = VIEW_HEIGHT / 2;
  // The two saved-account slots: the upper one, and the lower one this far below it.
  static constexpr double ACCOUNT_SLOT_GAP = 240;
  static constexpr double ACCOUNT_UPPER_SLOT_Y = 540;

  double bandTop = 314, bandHeight = 613;
  Placement openingLogo{CENTRE_X, CENTRE_Y, Anchor::Centre};
  Placement logo{60, 50}, back{60, 1062}, close{2028, 50};
  Placement loginInfo{454, 340}, memberIdText{190, 475}, passwordText{190, 660}, loginButton{1420, 540};
  Placement selectAccountText{554, 340}, listButton{804, 1010};
  Placement inputId{590, 435, Anchor::TopLeft, Box{760, 170}}, inputPass{590, 620, Anchor::TopLeft, Box{760, 170}};
  double inputTextSize = 90, inputMargin = 40, inputIdBottomMargin = 20;
  // The opening's hidden tap target, and its version line 20 points in from the lower right.
  Placement tapTarget{0, 0, Anchor::TopLeft, Box{500, 150}};
  Placement version{VIEW_WIDTH - 300 - 20, VIEW_HEIGHT - 30 - 20, Anchor::TopLeft, Box{300, 30}};
  double versionTextSize = 12;
  // The data-reset screen: its three buttons and the result line above them.
  Placement resetExit{CENTRE_X, CENTRE_Y + 250, Anchor::Centre}, resetContents{CENTRE_X - 400, CENTRE_Y, Anchor::Centre},
      resetUser{CENTRE_X + 400, CENTRE_Y, Anchor::Centre};
  double resetLabelSize = 26;
  Placement resultLine{(VIEW_WIDTH - 1500) / 2, CENTRE_Y - 200, Anchor::TopLeft, Box{1500, 60}};
  double resultLineSize = 26;
  // The saved-account buttons: the name keeps `accountNameInset` from either side; the log-out
  // badge is centred `badgeInset` in from the upper-right corner.
  Placement firstAccount{CENTRE_X, ACCOUNT_UPPER_SLOT_Y, Anchor::Centre};
  double accountStep = ACCOUNT_SLOT_GAP;
  double accountNameInset = 45, accountNameSize = 65, badgeInset = 10;
  Placement dialogText{-700, -330, Anchor::TopLeft, Box{1400, 500}};
  double dialogTextSize = 44;
  Placement dialogButton{0, 260, Anchor::Centre}, dialogLeftButton{-260, 260, Anchor::Centre},
      dialogRightButton{260, 260, Anchor::Centre};
  // Seconds: the logo's fade-in and the opening's wait (without the logo, the short one), the
  // error dialog's delay, and the quit question's stay once the login is entered again.
  double logoFadeIn = 2, openingWait = 2.5, shortOpeningWait = 1, dialogDelay = 0.5, quitQuestionStay = 0.75;
};

inline constexpr LoginPlacements kLoginAt{};

// The object pivoted at its centre and put at the placement's point.
inline void centreAt(platform::DisplayObject& object, const Placement& at) {
  Util::setPivot(object, "center", "center");
  object.setPosition(at.x, at.y);
}

}  // namespace lexoria
