// The program's entry: hands the project description over; the start window does the rest.
#include <windows.h>

#include "Project1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return runtime::RunProject(Project1()); }
