// The Windows program: one modal dialog on the master module library bound at load time.
#include "dialog/base/MasterContext.h"
#include "master/HalbrikLibrary.h"
#include "win32ui/Win32MasterToolDialog.h"

#include <windows.h>
#include <objbase.h>

class CMasterToolApp {
public:
    // The dialog's result does not matter: the program ends when the dialog closes.
    bool InitInstance() {
        HalbrikLibrary library;
        Win32MasterToolDialog dialog(library, masterContext);
        dialog.Run();
        return false;
    }
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The accessibility property services are COM objects.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CMasterToolApp app;
    app.InitInstance();
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}
