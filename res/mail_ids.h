// Resource ids of the mail windows.
#pragma once

// The e-mail wizard's pages and the account dialog.
#define IDD_EMAIL_TYPE 209
#define IDD_EMAIL_CONTENTS 210
#define IDD_EMAIL_ACCOUNT 214
#define IDD_EMAIL_SEND 216

// Type page.
#define IDC_EMAIL_USE_CLIENT 1158
#define IDC_EMAIL_USE_SMTP 1159
#define IDC_EMAIL_ACCOUNTS 1160
#define IDC_EMAIL_CREATE 1161
#define IDC_EMAIL_EDIT 1162
#define IDC_EMAIL_DELETE 1163

// Contents page.
#define IDC_EMAIL_TO 1053
#define IDC_EMAIL_SUBJECT 1163
#define IDC_EMAIL_MESSAGE 1164

// Send page: the status text and the bar under it.
#define IDC_EMAIL_STATUS 1187
#define IDC_EMAIL_PROGRESS 1188
// and, after a failure, the reason under the bar.
#define IDC_EMAIL_REASON 1196

// Account dialog.
#define IDC_ACCOUNT_NAME 1021
#define IDC_ACCOUNT_AUTH 1170
#define IDC_ACCOUNT_PASSWORD 1171
#define IDC_ACCOUNT_ADDRESS 1172
#define IDC_ACCOUNT_SERVER 1173
#define IDC_ACCOUNT_LOGIN 1174
#define IDC_ACCOUNT_PORT 1176
