// Resource ids of the engine.
#pragma once

#define IDI_ENGINE 101
#define IDD_PROGRESS 102
#define IDD_CONFIRM_REPLACE 103
#define IDD_CONFIRM_JOINED 104
#define IDC_PROGRESS 1000
#define IDC_TITLE 1002
#define IDC_NEW_INFO 1004
#define IDC_INSTALLED_INFO 1005
