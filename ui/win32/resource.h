// Identifiers of the resources, menu commands and controls of howa.exe.
#pragma once

#define IDI_HOWA 1
#define IDR_MAINMENU 100
#define IDR_POPUP 101

// Menu commands
#define IDM_ADDFILE 200
#define IDM_END 201
#define IDM_SET 202
#define IDM_VER 203
#define IDM_REMOVE 204
#define IDM_ALLSEL 205
#define IDM_MELTFILE 206

// frmMain
#define IDC_LSTFILE 1001
#define IDC_CHKPDISP 1002
#define IDC_CHKOVERWRITE 1003
#define IDC_CMDONTOP 1004
#define IDC_TXTFILEDISP 1005
#define IDC_CMDSHWFOLDER 1006
#define IDC_CMDENC 1007
#define IDC_CMDDEC 1008
#define IDC_LABEL1 1009
#define IDC_CHKPRGSHOW 1010
#define IDC_PICPRGSEP 1011

// frmOptions
#define IDC_PICTAB 1101
#define IDC_FRASAMPLE1 1102
#define IDC_OPTNORMALDEC 1103
#define IDC_OPTCMPDEC 1104
#define IDC_FRAME1 1105
#define IDC_CHKSELECTCMP 1106
#define IDC_FRAME2 1107
#define IDC_CMBKINDCMP 1108
#define IDC_FRAPACKDISP 1109
#define IDC_CHKSELECTDISP 1110
#define IDC_TXTPACKFILEDISP 1111
#define IDC_CMDSELECTDIR 1112

// frmAbout (cmdOK is IDOK, so Enter and Esc press it)
#define IDC_LSTDLLVER 1201
#define IDC_ABOUTFRAME1 1202
#define IDC_LBLTITLE 1203
#define IDC_LBLVERSION 1204
#define IDC_ABOUTLABEL1 1205
