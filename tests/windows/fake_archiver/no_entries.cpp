// A DLL of an archiver's name that offers none of its entries.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI SomethingElse() { return 0; }
