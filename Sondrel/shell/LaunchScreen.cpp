/*
 * Navigates to the forced screen's destination first, then adds the state that two of the screens
 * need on top of it: the open palette with its query and the filled tray.
 */
#include "Sondrel/shell/LaunchScreen.h"

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/ScreenChoice.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace Sondrel {

void openOnLaunchScreen(AppModel& model, ScreenID screen) {
    model.navigate(screenDestination(screen, Tarnwick::SampleTrees::cloudLocations()));
    if (screen == ScreenID::palette) {
        model.setIsPaletteOpen(true);
        model.setPaletteQuery(QStringLiteral("dup"));
    }
    if (screen == ScreenID::reviewTray) model.prefillTrayForLaunchScreen();
}

} // namespace Sondrel
