// The app library needs at least one source until the main window lands.
namespace vantor_app_placeholder {
int unused = 0;
}
