#pragma once
// Engine-internal: the window creates and destroys the Dear ImGui context with its back ends.
struct GLFWwindow;
void initEngineImGui(GLFWwindow* window);
void shutdownEngineImGui();
// Called by the window once a pass, after it has taken the window system's events.
void engineImGuiPassBegins();
