// The modal folder chooser (dialog 101): drives and folders in a tree, the
// chosen path in an edit field.  Its state lives in the thread's state.
#include "kernel.h"
#include <commctrl.h>
#include <stdio.h>
#include <string.h>
#include <string>

// Runs a modal dialog in which the user picks a folder from a tree or types a path. Folders are
// listed lazily: non-zero item data marks an item whose sub-folders are still to be read, and
// ListSubfolders clears it when the item is expanded or when OpenAlong passes through. No paths
// are stored in the tree; ItemPath rebuilds them from the item texts. The handlers share the
// request, picture indices, remembered name and append flag through the thread's state, and OnOk
// writes the answer back into the request.
enum {
    DIALOG_CHOOSER = 101,
    BITMAP_OPEN_FOLDER = 102,
    BITMAP_DRIVE = 103,
    BITMAP_CLOSED_FOLDER = 104,
    ID_TREE = 1000,
    ID_EDIT = 1001,
    // Item data: sub-folders still to be listed.
    UNLISTED_DRIVE = 6,
    UNLISTED_FOLDER = 7,
};
// These index folderImages in the thread's state, so their order must match the bitmap table in
// AddPictures.
enum { IMAGE_DRIVE, IMAGE_CLOSED_FOLDER, IMAGE_OPEN_FOLDER };

// The entries "." and ".." are directories too; counting them would make an empty folder seem to
// have sub-folders.
static bool IsFolder(const WIN32_FIND_DATAA &found)
{
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strcmp(found.cFileName, ".") != 0 &&
           strcmp(found.cFileName, "..") != 0;
}

// Calls `visit` for every sub-folder of `folder` (ending in '\') until it
// answers false.  A folder that cannot be searched has none.
template <typename Visit>
static void ForEachSubfolder(const char *folder, Visit visit)
{
    char pattern[MAX_PATH + 4];
    snprintf(pattern, sizeof pattern, "%s*.*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (IsFolder(found) && !visit(found.cFileName)) {
            break;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

static bool HasSubfolders(const char *folder)
{
    bool any = false;
    // The assignment yields true and its negation false, so the search stops at the first
    // sub-folder found.
    ForEachSubfolder(folder, [&](const char *) { return !(any = true); });
    return any;
}

static LPARAM ItemData(HWND tree, HTREEITEM item)
{
    TVITEMA info = {};
    info.mask = TVIF_PARAM;
    info.hItem = item;
    TreeView_GetItem(tree, &info);
    return info.lParam;
}

static void SetItemData(HWND tree, HTREEITEM item, LPARAM data)
{
    TVITEMA info = {};
    info.mask = TVIF_PARAM;
    info.hItem = item;
    info.lParam = data;
    TreeView_SetItem(tree, &info);
}

static std::string ItemText(HWND tree, HTREEITEM item)
{
    // Starting out empty, the buffer gives an empty string if the item cannot be read.
    char text[MAX_PATH] = "";
    TVITEMA info = {};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    TreeView_GetItem(tree, &info);
    return text;
}

// "C:\" and the names of the items down to this one, each with a '\'.
static std::string ItemPath(HWND tree, HTREEITEM item)
{
    std::string path;
    // The loop climbs to the drive item, whose text starts with its letter. For "Bin" under
    // "Tools" under "C: Main", path grows from "Bin\" to "Tools\Bin\", and the result is
    // "C:\Tools\Bin\".
    for (HTREEITEM parent; (parent = TreeView_GetParent(tree, item)) != nullptr; item = parent) {
        path = ItemText(tree, item) + "\\" + path;
    }
    return ItemText(tree, item).substr(0, 1) + ":\\" + path;
}

static HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const char *text, int image, int selectedImage,
                            LPARAM data, bool hasChildren)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = (char *)text;
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = data;
    // This shows the expand button although no child item exists yet, and expanding is what
    // triggers the listing.
    insert.item.cChildren = hasChildren ? 1 : 0;
    return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
}

static void ListSubfolders(HWND tree, HTREEITEM item)
{
    // Clearing the mark keeps a later expansion from listing the same folders twice.
    SetItemData(tree, item, 0);
    std::string path = ItemPath(tree, item);
    ThreadState *state = GetThreadState();
    ForEachSubfolder(path.c_str(), [&](const char *name) {
        // Looking one level further down decides whether the new item gets an expand button and a
        // mark of its own.
        bool deeper = HasSubfolders((path + name + "\\").c_str());
        InsertItem(tree, item, name, state->folderImages[IMAGE_CLOSED_FOLDER], state->folderImages[IMAGE_OPEN_FOLDER],
                   deeper ? UNLISTED_FOLDER : 0, deeper);
        return true;
    });
    TreeView_SortChildren(tree, item, FALSE);
}

static void AddPictures(HWND tree)
{
    ThreadState *state = GetThreadState();
    HIMAGELIST images = ImageList_Create(20, 12, ILC_COLOR24 | ILC_MASK, 3, 0);
    static const int bitmaps[] = {BITMAP_DRIVE, BITMAP_CLOSED_FOLDER, BITMAP_OPEN_FOLDER};
    int added = 0;
    for (int i = 0; i < 3 && images; i++) {
        HBITMAP bitmap = LoadBitmapA(KernelModule, MAKEINTRESOURCEA(bitmaps[i]));
        // White becomes transparent. The image list keeps its own copy, so the bitmap can be
        // deleted right after.
        state->folderImages[i] = bitmap ? ImageList_AddMasked(images, bitmap, RGB(255, 255, 255)) : -1;
        added += state->folderImages[i] >= 0;
        DeleteObject(bitmap);
    }
    // Either all three pictures load or the tree goes without any.
    if (added < 3) {
        ImageList_Destroy(images);
        images = nullptr;
    }
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
}

static void ListDrives(HWND tree)
{
    ThreadState *state = GetThreadState();
    // Without this mode Windows could stop with a message box for a removable drive that holds no
    // disk. The old mode is put back once the drives are read.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    for (char letter = 'C'; letter <= 'Z'; letter++) {
        char root[4] = {letter, ':', '\\', 0};
        UINT type = GetDriveTypeA(root);
        // Network, CD-ROM and RAM drives are passed over, as are letters that have no drive.
        if (type != DRIVE_REMOVABLE && type != DRIVE_FIXED) {
            continue;
        }
        char label[MAX_PATH] = "", text[MAX_PATH + 8];
        GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
        // The letter must come first, because ItemPath and OpenAlong take the drive from the first
        // character. It also makes sorting by text follow the letters.
        snprintf(text, sizeof text, "%c: %s", letter, label);
        bool deeper = HasSubfolders(root);
        InsertItem(tree, TVI_ROOT, text, state->folderImages[IMAGE_DRIVE], state->folderImages[IMAGE_DRIVE],
                   deeper ? UNLISTED_DRIVE : 0, deeper);
    }
    SetErrorMode(oldMode);
    TreeView_SortChildren(tree, TVI_ROOT, FALSE);
}

// Opens the tree along the path as far as its folders exist.
static void OpenAlong(HWND tree, const char *requested)
{
    char path[MAX_PATH];
    if (!GetFullPathNameA(requested, sizeof path, path, nullptr)) {
        return;
    }
    HTREEITEM item = TreeView_GetRoot(tree);
    while (item && toupper((unsigned char)ItemText(tree, item)[0]) != path[0]) {
        item = TreeView_GetNextSibling(tree, item);
    }
    if (!item) {
        return;
    }
    // Skipping two characters drops the drive and its colon, so "C:\Tools\Bin" gives "Tools" and
    // then "Bin". A component without a matching folder ends the walk at the deepest item reached.
    for (char *component = strtok(path + 2, "/\\"); component; component = strtok(nullptr, "/\\")) {
        // An unlisted item has no children in the tree yet, so they must be read before one is
        // looked for.
        if (ItemData(tree, item) != 0) {
            ListSubfolders(tree, item);
        }
        HTREEITEM child = TreeView_GetChild(tree, item);
        while (child && lstrcmpiA(ItemText(tree, child).c_str(), component) != 0) {
            child = TreeView_GetNextSibling(tree, child);
        }
        if (!child) {
            break;
        }
        item = child;
    }
    TreeView_EnsureVisible(tree, item);
    TreeView_SelectItem(tree, item);
}

static void RememberLastComponent(const char *path)
{
    char trimmed[MAX_PATH];
    lstrcpynA(trimmed, path, sizeof trimmed);
    size_t length = strlen(trimmed);
    // With a trailing separator _splitpath would see an empty file name.
    if (length && (trimmed[length - 1] == '\\' || trimmed[length - 1] == '/')) {
        trimmed[length - 1] = 0;
    }
    char name[MAX_PATH], extension[MAX_PATH];
    _splitpath(trimmed, nullptr, nullptr, name, extension);
    // A folder name may contain a dot, which _splitpath takes for an extension:
    // "C:\Games\Saga.old\" gives "Saga" and ".old", joined here to "Saga.old".
    snprintf(GetThreadState()->rememberedName, sizeof GetThreadState()->rememberedName, "%s%s", name, extension);
}

static void OnOpen(HWND dialog, ChooseDirectoryRequest *request)
{
    HWND tree = GetDlgItem(dialog, ID_TREE);
    // Pictures come before drives because the items store the picture indices, and drives before
    // OpenAlong, which starts from them.
    AddPictures(tree);
    ListDrives(tree);
    GetThreadState()->chooserRequest = request;
    OpenAlong(tree, request->path);
    if (request->caption) {
        SetWindowTextA(dialog, request->caption);
    }
    if (request->okText) {
        SetDlgItemTextA(dialog, IDOK, request->okText);
    }
    if (request->cancelText) {
        SetDlgItemTextA(dialog, IDCANCEL, request->cancelText);
    }
    SetDlgItemTextA(dialog, ID_EDIT, request->path);
    RememberLastComponent(request->path);
}

static void OnSelected(HWND dialog, const NMTREEVIEWA *change)
{
    // Selections made by the program, as in OpenAlong, carry another action and must not overwrite
    // the path in the edit field.
    if (change->action != TVC_BYMOUSE && change->action != TVC_BYKEYBOARD) {
        return;
    }
    ThreadState *state = GetThreadState();
    std::string path = ItemPath(change->hdr.hwndFrom, change->itemNew.hItem);
    // With "Saga" remembered, a click on C:\Games offers "C:\Games\Saga\". Typing in the edit
    // field turns this off.
    if (state->appendFlag) {
        path += std::string(state->rememberedName) + "\\";
    }
    SetDlgItemTextA(dialog, ID_EDIT, path.c_str());
}

static void OnOk(HWND dialog)
{
    ChooseDirectoryRequest *request = GetThreadState()->chooserRequest;
    char text[257];  // 255 characters, a '\' and the end
    GetDlgItemTextA(dialog, ID_EDIT, text, 256);
    size_t length = strlen(text);
    // The test for zero comes first, so an empty text is not indexed before its start; it becomes
    // a lone "\".
    if (length == 0 || (text[length - 1] != '\\' && text[length - 1] != '/')) {
        text[length++] = '\\';
        text[length] = 0;
    }
    // The copy is cut to the size of the request's field and stays terminated.
    lstrcpynA(request->path, text, sizeof request->path);
    EndDialog(dialog, 1);
}

static INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnOpen(dialog, (ChooseDirectoryRequest *)lParam);
        return TRUE;
    case WM_NOTIFY: {
        NMTREEVIEWA *notice = (NMTREEVIEWA *)lParam;
        if (notice->hdr.idFrom != ID_TREE) {
            break;
        }
        if (notice->hdr.code == TVN_SELCHANGEDA) {
            // The notice arrives before the item opens, so its children are in place when it does.
            // Comparing with the lower mark, 6, accepts 6 and 7 but not the 0 of an item already
            // listed.
            OnSelected(dialog, notice);
        } else if (notice->hdr.code == TVN_ITEMEXPANDINGA && notice->action == TVE_EXPAND &&
                   ItemData(notice->hdr.hwndFrom, notice->itemNew.hItem) >= UNLISTED_DRIVE) {
            ListSubfolders(notice->hdr.hwndFrom, notice->itemNew.hItem);
        }
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case ID_EDIT:
            // SetDlgItemTextA raises EN_CHANGE as well. Asking for the focus singles out changes
            // made while the user is in the field.
            if (HIWORD(wParam) == EN_CHANGE && GetFocus() == (HWND)lParam) {
                GetThreadState()->appendFlag = 0;
            }
            break;
        }
        break;
    }
    return FALSE;
}

extern "C" int TESSEL_API ChooseDirectory(ChooseDirectoryRequest *request)
{
    // The size field guards against a caller built with another layout of the request. Its -1 is
    // also what DialogBoxParamA returns when it fails; otherwise the result is 1 for OK and 0 for
    // Cancel.
    if (request->size != sizeof(ChooseDirectoryRequest)) {
        return -1;
    }
    // The tree view's window class must be registered before the dialog is created, or its
    // template could not be built.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    return (int)DialogBoxParamA(KernelModule, MAKEINTRESOURCEA(DIALOG_CHOOSER), request->owner, ChooserProc,
                                (LPARAM)request);
}
