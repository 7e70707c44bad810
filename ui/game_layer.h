#pragma once
// The Dear ImGui layer over a game frame: the pause window and the notices.
// Contract:
//  - DrawGameLayer draws one Dear ImGui frame on top of the game's image. It draws nothing and
//    costs nothing when the game is not paused and no notice is shown, so the game's own image
//    stays exactly as it was.
//  - The pause window is centred in the drawing space, with Resume, "Save and quit to title" and
//    "Quit game" one under the other; the answer is the button pressed this frame, if any.
//  - Notices stand in the top left corner, newest last, over everything.
#include <string>
#include <vector>

enum class PauseChoice { None, Resume, SaveAndQuit, QuitGame };

PauseChoice DrawGameLayer(bool paused, const std::vector<std::string>& notices);
// The notices alone, inside a Dear ImGui frame someone else began (the main menu's).
void DrawNoticeWindow(const std::vector<std::string>& notices);
