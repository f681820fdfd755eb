// Resource ids of the in-place frame tests' server.
#pragma once

#define IDR_OLE_SERVER 31200
#define ID_SERVER_BOLD 31201
#define ID_SERVER_ROTATE 31202
