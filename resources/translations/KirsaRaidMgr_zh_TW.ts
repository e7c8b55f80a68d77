<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>CKirsaRaidAPI</name>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>OK button</source>
        <translation>「確定」按鈕</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>磁碟</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>連接埠</translation>
    </message>
    <message>
        <source>Unused</source>
        <translation>未使用</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>資訊</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>RAID and Disk Information</source>
        <translation>RAID 與磁碟資訊</translation>
    </message>
    <message>
        <source>Event Log Viewer</source>
        <translation>事件記錄檢視器</translation>
    </message>
    <message>
        <source>Basic RAID Configuration</source>
        <translation>基本 RAID 設定</translation>
    </message>
    <message>
        <source>SMART Information</source>
        <translation>SMART 資訊</translation>
    </message>
    <message>
        <source>Email Notification and Event Settings</source>
        <translation>電子郵件通知與事件設定</translation>
    </message>
    <message>
        <source>Advanced RAID Configuration</source>
        <translation>進階 RAID 設定</translation>
    </message>
    <message>
        <source>Firmware Information</source>
        <translation>韌體資訊</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>系統資訊</translation>
    </message>
    <message>
        <source>No Controller</source>
        <translation>沒有控制器</translation>
    </message>
    <message>
        <source>Configure RAID</source>
        <translation>設定 RAID</translation>
    </message>
    <message>
        <source>Support Password</source>
        <translation>使用密碼</translation>
    </message>
    <message>
        <source>New Volume</source>
        <translation>新磁碟區</translation>
    </message>
    <message>
        <source>No RAID!</source>
        <translation>沒有 RAID！</translation>
    </message>
    <message>
        <source>Spare</source>
        <translation>備用</translation>
    </message>
    <message>
        <source>One button Backup Settings</source>
        <translation>一鍵備份設定</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>損壞</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>來源</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>目標</translation>
    </message>
    <message>
        <source>RAID Settings</source>
        <translation>RAID 設定</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>套用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Apply the specified RAID configuration...</source>
        <translation>套用指定的 RAID 設定...</translation>
    </message>
    <message>
        <source>Cancel the specified RAID configuration...</source>
        <translation>取消指定的 RAID 設定...</translation>
    </message>
    <message>
        <source>The previous RAID Configuration has not finished yet.
Please do it again when the previous RAID Configuration has finished.</source>
        <translation>上一次的 RAID 設定尚未完成。
請等上一次的 RAID 設定完成後再執行。</translation>
    </message>
    <message>
        <source>The deleted RAID(s) have the password.
You could NOT uncheck it and should enter the password.</source>
        <translation>要刪除的 RAID 設有密碼。
無法取消勾選，請輸入密碼。</translation>
    </message>
    <message>
        <source>Please enter the following characters for the password.</source>
        <translation>密碼只能使用下列字元。</translation>
    </message>
    <message>
        <source>Please enter the password of the deleted RAID(s) before doing the RAID configuration.</source>
        <translation>設定 RAID 之前，請輸入要刪除之 RAID 的密碼。</translation>
    </message>
    <message>
        <source>The password is wrong. Please enter the correct password for the deleted RAID(s).</source>
        <translation>密碼錯誤。請輸入要刪除之 RAID 的正確密碼。</translation>
    </message>
    <message>
        <source>The password is too long. Please enter at most 8 characters for the password.</source>
        <translation>密碼太長。密碼最多為 8 個字元。</translation>
    </message>
    <message>
        <source>RAID 0</source>
        <translation>RAID 0</translation>
    </message>
    <message>
        <source>RAID 1</source>
        <translation>RAID 1</translation>
    </message>
    <message>
        <source>LARGE</source>
        <translation>LARGE</translation>
    </message>
    <message>
        <source>RAID 3</source>
        <translation>RAID 3</translation>
    </message>
    <message>
        <source>CLONE</source>
        <translation>CLONE</translation>
    </message>
    <message>
        <source>RAID 5</source>
        <translation>RAID 5</translation>
    </message>
    <message>
        <source>RAID 10</source>
        <translation>RAID 10</translation>
    </message>
    <message>
        <source>DELETE ALL RAID</source>
        <translation>刪除所有 RAID</translation>
    </message>
    <message>
        <source>Broken</source>
        <translation>損毀</translation>
    </message>
    <message>
        <source>Degraded</source>
        <translation>降級</translation>
    </message>
    <message>
        <source>Rebuilding</source>
        <translation>重建中</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Expansion</source>
        <translation>擴充</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>備份</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>Raid Name</source>
        <translation>RAID 名稱</translation>
    </message>
    <message>
        <source>Raid Level</source>
        <translation>RAID 等級</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>容量</translation>
    </message>
    <message>
        <source>Disk No.</source>
        <translation>磁碟編號</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>資訊</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>A member disk is plugged in.</source>
        <translation>成員磁碟已插入。</translation>
    </message>
    <message>
        <source>A member disk is unplugged.</source>
        <translation>成員磁碟已拔除。</translation>
    </message>
    <message>
        <source>The disk is plugged in.</source>
        <translation>磁碟已插入。</translation>
    </message>
    <message>
        <source>The disk is unplugged.</source>
        <translation>磁碟已拔除。</translation>
    </message>
    <message>
        <source> is in NORMAL state.</source>
        <translation> 處於正常狀態。</translation>
    </message>
    <message>
        <source> is in DEGRADED state.</source>
        <translation> 處於降級狀態。</translation>
    </message>
    <message>
        <source> is in BROKEN state.</source>
        <translation> 處於損毀狀態。</translation>
    </message>
    <message>
        <source> is in REBUILDING state.</source>
        <translation> 正在重建。</translation>
    </message>
    <message>
        <source> is in Backup state.</source>
        <translation> 正在備份。</translation>
    </message>
    <message>
        <source> has been rebuilt successfully.</source>
        <translation> 已成功重建。</translation>
    </message>
    <message>
        <source> is created.</source>
        <translation> 已建立。</translation>
    </message>
    <message>
        <source> is deleted.</source>
        <translation> 已刪除。</translation>
    </message>
    <message>
        <source>The rebuilding process is suspended.</source>
        <translation>重建程序已暫停。</translation>
    </message>
    <message>
        <source>The voltage is abnormal.</source>
        <translation>電壓異常。</translation>
    </message>
    <message>
        <source>The fan speed is abnormal.</source>
        <translation>風扇轉速異常。</translation>
    </message>
    <message>
        <source>The temperature is abnormal.</source>
        <translation>溫度異常。</translation>
    </message>
    <message>
        <source>This disk has the following error(s):</source>
        <translation>此磁碟有下列錯誤：</translation>
    </message>
    <message>
        <source>Access Disk Signature Error</source>
        <translation>存取磁碟簽章錯誤</translation>
    </message>
    <message>
        <source>Initialize RAID Info Sector Error</source>
        <translation>初始化 RAID 資訊磁區錯誤</translation>
    </message>
    <message>
        <source>PIO Read Error</source>
        <translation>PIO 讀取錯誤</translation>
    </message>
    <message>
        <source>PIO Write Error</source>
        <translation>PIO 寫入錯誤</translation>
    </message>
    <message>
        <source>Read Disk Log Error</source>
        <translation>讀取磁碟記錄錯誤</translation>
    </message>
    <message>
        <source>Read Disk SMART Info Error</source>
        <translation>讀取磁碟 SMART 資訊錯誤</translation>
    </message>
    <message>
        <source>Disk Damage Error</source>
        <translation>磁碟損壞錯誤</translation>
    </message>
    <message>
        <source>Bad Sector Error</source>
        <translation>壞軌錯誤</translation>
    </message>
    <message>
        <source>Page 0 is NULL Member</source>
        <translation>第 0 頁沒有成員</translation>
    </message>
    <message>
        <source>Page 1 is NULL Member</source>
        <translation>第 1 頁沒有成員</translation>
    </message>
    <message>
        <source>Page 0 Damage Error</source>
        <translation>第 0 頁損壞錯誤</translation>
    </message>
    <message>
        <source>Page 1 Damage Error</source>
        <translation>第 1 頁損壞錯誤</translation>
    </message>
    <message>
        <source>Access Page 0 RAID Info Sector Error</source>
        <translation>存取第 0 頁 RAID 資訊磁區錯誤</translation>
    </message>
    <message>
        <source>Access Page 1 RAID Info Sector Error</source>
        <translation>存取第 1 頁 RAID 資訊磁區錯誤</translation>
    </message>
    <message>
        <source>Raw Read Error Rate</source>
        <translation>原始讀取錯誤率</translation>
    </message>
    <message>
        <source>Spin up Time</source>
        <translation>主軸起轉時間</translation>
    </message>
    <message>
        <source>Start/Stop Count</source>
        <translation>啟動/停止次數</translation>
    </message>
    <message>
        <source>Reallocated sectors Count</source>
        <translation>重新配置磁區計數</translation>
    </message>
    <message>
        <source>Seek Error Rate</source>
        <translation>搜尋錯誤率</translation>
    </message>
    <message>
        <source>Power-On Hours</source>
        <translation>通電時間</translation>
    </message>
    <message>
        <source>Spin Retry Count</source>
        <translation>主軸起轉重試次數</translation>
    </message>
    <message>
        <source>Device Power Cycle Count</source>
        <translation>裝置電源開關次數</translation>
    </message>
    <message>
        <source>Airflow Temperature</source>
        <translation>氣流溫度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>溫度</translation>
    </message>
    <message>
        <source>Hardware ECC recovered</source>
        <translation>硬體 ECC 修復</translation>
    </message>
    <message>
        <source>Current Pending Sector Count</source>
        <translation>目前待重新配置磁區計數</translation>
    </message>
    <message>
        <source>Uncorrectable Sector Count</source>
        <translation>無法修正的磁區計數</translation>
    </message>
    <message>
        <source>UltraDMA CRC Error Count</source>
        <translation>UltraDMA CRC 錯誤計數</translation>
    </message>
    <message>
        <source>Write Error Rate (Multi Zone Error Rate)</source>
        <translation>寫入錯誤率（多區域錯誤率）</translation>
    </message>
    <message>
        <source>Data Address Mark Errors</source>
        <translation>資料位址標記錯誤</translation>
    </message>
    <message>
        <source>The notification mail could not be sent: %1</source>
        <translation>無法傳送通知郵件: %1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s): %1</source>
        <translation>通知郵件已傳送，但 SMTP 伺服器拒絕了以下收件者：%1</translation>
    </message>
</context>
<context>
    <name>ConfigurationAdvPage</name>
    <message>
        <source>Create RAID</source>
        <translation>建立 RAID</translation>
    </message>
    <message>
        <source>Delete RAID</source>
        <translation>刪除 RAID</translation>
    </message>
    <message>
        <source>You could NOT delete these RAIDs together since they have different passwords.
Please delete them one by one.</source>
        <translation>這些 RAID 的密碼不同，無法一起刪除。
請逐一刪除。</translation>
    </message>
    <message>
        <source>Too many disks are selected for building RAID 1. Please exactly select 2 disks for building RAID 1.</source>
        <translation>為建立 RAID 1 選擇的磁碟過多。建立 RAID 1 請正好選擇 2 個磁碟。</translation>
    </message>
    <message>
        <source>Please choose at least 4 disks for Raid 10 and the number of the disks should be a multiple of two.</source>
        <translation>RAID 10 請至少選擇 4 個磁碟，且磁碟數量應為 2 的倍數。</translation>
    </message>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>請在進行 RAID 設定之前輸入新建 RAID 的密碼。</translation>
    </message>
    <message>
        <source>Specifying a RAID configuration will result in the volumes on the specified disks being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>指定 RAID 設定將刪除所選磁碟上的磁碟區，資料將會遺失。
是否繼續？</translation>
    </message>
    <message>
        <source>No RAID is selected for removal.</source>
        <translation>未選擇要刪除的 RAID。</translation>
    </message>
    <message>
        <source>RAID &quot;%1&quot; has no disk left that holds it, so it cannot be deleted here.</source>
        <translation>已沒有磁碟承載 RAID「%1」，因此無法在此刪除。</translation>
    </message>
    <message>
        <source>Deleteing RAID will result in the specified volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>刪除 RAID 將刪除所選的磁碟區，資料將會遺失。
是否繼續？</translation>
    </message>
</context>
<context>
    <name>ConfigurationPage</name>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>執行 RAID 設定前，請輸入新建 RAID 的密碼。</translation>
    </message>
    <message>
        <source>The chosen RAID level cannot be built from the free disks of this controller.</source>
        <translation>無法用此控制器的閒置磁碟建立所選的 RAID 等級。</translation>
    </message>
    <message>
        <source>Specifying a basic RAID configuration will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>指定基本 RAID 設定將刪除先前的所有磁碟區，資料將會遺失。
是否繼續？</translation>
    </message>
    <message>
        <source>Selecting &lt;DELETE ALL RAID(s)&gt; will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>選擇 &lt;刪除所有 RAID&gt; 將刪除先前的所有磁碟區，資料將會遺失。
是否繼續？</translation>
    </message>
    <message>
        <source>Detect no RAID!</source>
        <translation>未偵測到 RAID！</translation>
    </message>
</context>
<context>
    <name>EmailPage</name>
    <message>
        <source>RAID in broken mode</source>
        <translation>RAID 處於損毀模式</translation>
    </message>
    <message>
        <source>Rebuilding process fails</source>
        <translation>重建程序失敗</translation>
    </message>
    <message>
        <source>Data Read/write fails</source>
        <translation>資料讀寫失敗</translation>
    </message>
    <message>
        <source>RAID in degrade mode</source>
        <translation>RAID 處於降級模式</translation>
    </message>
    <message>
        <source>The temperature is abnormal</source>
        <translation>溫度異常</translation>
    </message>
    <message>
        <source>The voltage is abnormal</source>
        <translation>電壓異常</translation>
    </message>
    <message>
        <source>The fan speed is abnormal</source>
        <translation>風扇轉速異常</translation>
    </message>
    <message>
        <source>Disk unplugged</source>
        <translation>磁碟拔除</translation>
    </message>
    <message>
        <source>A RAID is deleted</source>
        <translation>RAID 被刪除</translation>
    </message>
    <message>
        <source>Disk Inserted</source>
        <translation>磁碟插入</translation>
    </message>
    <message>
        <source>Rebuilding process finishes</source>
        <translation>重建程序完成</translation>
    </message>
    <message>
        <source>A new RAID is created</source>
        <translation>新 RAID 已建立</translation>
    </message>
    <message>
        <source>SMTP Server Name:</source>
        <translation>SMTP 伺服器名稱:</translation>
    </message>
    <message>
        <source>Please enter the name of your mail server, such as &apos;smtp.example.com&apos;.</source>
        <translation>請輸入郵件伺服器的名稱,例如 &apos;smtp.example.com&apos;。</translation>
    </message>
    <message>
        <source>SMTP Server Port:</source>
        <translation>SMTP 伺服器連接埠:</translation>
    </message>
    <message>
        <source>Please enter your mail server port number, normally it is &apos;25&apos;.</source>
        <translation>請輸入郵件伺服器的連接埠號碼,通常為 &apos;25&apos;。</translation>
    </message>
    <message>
        <source>Sender E-mail:</source>
        <translation>寄件者郵件:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s e-mail address, such as &apos;raid@example.com&apos;.</source>
        <translation>請輸入寄件者的電子郵件地址,例如 &apos;raid@example.com&apos;。</translation>
    </message>
    <message>
        <source>Sender Username:</source>
        <translation>寄件者使用者名稱:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s username, such as &apos;tester&apos;.</source>
        <translation>請輸入寄件者的使用者名稱,例如 &apos;tester&apos;。</translation>
    </message>
    <message>
        <source>Sender Password:</source>
        <translation>寄件者密碼:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s password. The password will be authenticated by the specified mail server when sending mail.</source>
        <translation>請輸入寄件者的密碼。傳送郵件時,指定的郵件伺服器會驗證此密碼。</translation>
    </message>
    <message>
        <source>Recipient E-mail(s):</source>
        <translation>收件者郵件:</translation>
    </message>
    <message>
        <source>Please enter the recipients&apos; e-mail addresses. Multiple recipients&apos; e-mail addresses are separated by &apos;;&apos;.</source>
        <translation>請輸入收件者的電子郵件地址。多個收件者的地址以 &apos;;&apos; 分隔。</translation>
    </message>
    <message>
        <source>Select event(s) for notification:</source>
        <translation>選取要通知的事件:</translation>
    </message>
    <message>
        <source>Select all events</source>
        <translation>選取所有事件</translation>
    </message>
    <message>
        <source>Clear all events</source>
        <translation>清除所有事件</translation>
    </message>
    <message>
        <source>Send Mail &amp;Test</source>
        <translation>傳送測試郵件(&amp;T)</translation>
    </message>
    <message>
        <source>Send a mail to the specified recipient(s) for testing...</source>
        <translation>傳送測試郵件給指定的收件者...</translation>
    </message>
    <message>
        <source>&amp;Load From Profile</source>
        <translation>從設定檔載入(&amp;L)</translation>
    </message>
    <message>
        <source>Load the mail settings from a profile...</source>
        <translation>從設定檔載入郵件設定...</translation>
    </message>
    <message>
        <source>&amp;Save To Profile</source>
        <translation>儲存至設定檔(&amp;S)</translation>
    </message>
    <message>
        <source>Save the mail settings to a profile...</source>
        <translation>將郵件設定儲存至設定檔...</translation>
    </message>
    <message>
        <source>Apply the specified e-mail notification settings and event settings...</source>
        <translation>套用指定的郵件通知設定與事件設定...</translation>
    </message>
    <message>
        <source>Cancel the specified e-mail notification settings and event settings...</source>
        <translation>取消指定的郵件通知設定與事件設定...</translation>
    </message>
    <message>
        <source>Fail to open the profile!</source>
        <translation>無法開啟設定檔!</translation>
    </message>
    <message>
        <source>The stored password could not be read here (it was saved by another installation or is damaged). Please enter the password again.</source>
        <translation>無法讀取已儲存的密碼(它由其他安裝儲存或已損毀)。請重新輸入密碼。</translation>
    </message>
    <message>
        <source>Fail to write the profile!</source>
        <translation>無法寫入設定檔!</translation>
    </message>
    <message>
        <source>The SMTP server name is empty. Please enter the SMTP server name.</source>
        <translation>SMTP 伺服器名稱為空白。請輸入 SMTP 伺服器名稱。</translation>
    </message>
    <message>
        <source>The SMTP server port number is empty. Please enter the SMTP port number.</source>
        <translation>SMTP 伺服器連接埠號碼為空白。請輸入 SMTP 連接埠號碼。</translation>
    </message>
    <message>
        <source>The sender is empty. Please enter the sender.</source>
        <translation>寄件者為空白。請輸入寄件者。</translation>
    </message>
    <message>
        <source>The recipient is empty. Please enter the recipient(s).</source>
        <translation>收件者為空白。請輸入收件者。</translation>
    </message>
    <message>
        <source>The SMTP server port number must be a whole number from 1 to 65535.</source>
        <translation>SMTP 伺服器連接埠號碼必須是 1 到 65535 之間的整數。</translation>
    </message>
    <message>
        <source>It has sent a test mail to the specified recipient(s) already.</source>
        <translation>已將測試郵件傳送給指定的收件者。</translation>
    </message>
    <message>
        <source>The test mail could not be sent:

%1</source>
        <translation>無法傳送測試郵件:

%1</translation>
    </message>
    <message>
        <source>Load the mail settings from the profile</source>
        <translation>從設定檔載入郵件設定</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>設定檔</translation>
    </message>
    <message>
        <source>Save the mail settings to the profile</source>
        <translation>將郵件設定儲存至設定檔</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; already exists.
Do you want to replace it?</source>
        <translation>設定檔 &quot;%1&quot; 已存在。
是否取代?</translation>
    </message>
    <message>
        <source>Apply the email notification and event settings successfully.</source>
        <translation>已成功套用郵件通知與事件設定。</translation>
    </message>
    <message>
        <source>The settings are in force until the program ends, but they could not be saved.</source>
        <translation>這些設定在程式結束前有效,但無法儲存。</translation>
    </message>
    <message>
        <source>The test mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>測試郵件已傳送，但 SMTP 伺服器拒絕了以下收件者：

%1</translation>
    </message>
    <message>
        <source>The stored password could not be read: %1</source>
        <translation>無法讀取儲存的密碼：%1</translation>
    </message>
    <message>
        <source>The mail password cannot be protected: %1</source>
        <translation>無法保護郵件密碼：%1</translation>
    </message>
</context>
<context>
    <name>EventLogPage</name>
    <message>
        <source>No.</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>Issued Module</source>
        <translation>發生模組</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>類型</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>訊息</translation>
    </message>
    <message>
        <source>&amp;Save To File</source>
        <translation>儲存至檔案(&amp;S)</translation>
    </message>
    <message>
        <source>Save the event logs to a file...</source>
        <translation>將事件記錄儲存至檔案...</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>清除(&amp;C)</translation>
    </message>
    <message>
        <source>Clear all the event logs...</source>
        <translation>清除所有事件記錄...</translation>
    </message>
    <message>
        <source>No event logs!</source>
        <translation>沒有事件記錄!</translation>
    </message>
    <message>
        <source>Save the event logs to a file</source>
        <translation>將事件記錄儲存至檔案</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>記錄檔</translation>
    </message>
    <message>
        <source>Fail to save the event logs!</source>
        <translation>無法儲存事件記錄!</translation>
    </message>
    <message>
        <source>Pressing &lt;Clear&gt; button will result in all previous event logs being deleted permanently.
Do you want to continue it?</source>
        <translation>按下 &lt;清除&gt; 按鈕將永久刪除先前的所有事件記錄。
是否繼續?</translation>
    </message>
    <message>
        <source>Fail to delete the event log file!

%1</source>
        <translation>無法刪除事件記錄檔!

%1</translation>
    </message>
</context>
<context>
    <name>FirmwarePage</name>
    <message>
        <source>Incorrect header id! Fail to update the firmware!</source>
        <translation>標頭識別碼不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect product id! Fail to update the firmware!</source>
        <translation>產品識別碼不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect chip version! Fail to update the firmware!</source>
        <translation>晶片版本不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect binary format! Fail to update the firmware!</source>
        <translation>二進位格式不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect product name! Fail to update the firmware!</source>
        <translation>產品名稱不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect manufacturer name! Fail to update the firmware!</source>
        <translation>製造商名稱不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect file checksum! Fail to update the firmware!</source>
        <translation>檔案總和檢查碼不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect interface! Fail to update the firmware!</source>
        <translation>介面不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect commands! Fail to update the firmware!</source>
        <translation>命令不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Fail to erase the flash!</source>
        <translation>清除快閃記憶體失敗！</translation>
    </message>
    <message>
        <source>Fail to read the flash!</source>
        <translation>讀取快閃記憶體失敗！</translation>
    </message>
    <message>
        <source>Fail to write the flash!</source>
        <translation>寫入快閃記憶體失敗！</translation>
    </message>
    <message>
        <source>Incorrect RAID IC type! Fail to update the flash!</source>
        <translation>RAID 晶片類型不正確！快閃記憶體更新失敗！</translation>
    </message>
    <message>
        <source>Fail to verify the flash!</source>
        <translation>驗證快閃記憶體失敗！</translation>
    </message>
    <message>
        <source>Incorrect chip id! Fail to update the firmware!</source>
        <translation>晶片識別碼不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Incorrect vendor id! Fail to update the firmware!</source>
        <translation>廠商識別碼不正確！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Fail to open the firmware file!</source>
        <translation>開啟韌體檔案失敗！</translation>
    </message>
    <message>
        <source>Fail to read the firmware file!</source>
        <translation>讀取韌體檔案失敗！</translation>
    </message>
    <message>
        <source>The controller has changed since the update was started! Nothing was written to the flash.</source>
        <translation>自更新開始後控制器已變更！快閃記憶體中未寫入任何內容。</translation>
    </message>
    <message>
        <source>Update the firmware successfully! Please shutdown the system and then restart it to take effect!</source>
        <translation>韌體更新成功！請關閉系統後重新啟動以使其生效！</translation>
    </message>
    <message>
        <source>Unknown error! Fail to update the firmware!</source>
        <translation>未知錯誤！韌體更新失敗！</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>韌體更新</translation>
    </message>
    <message>
        <source>Please update the firmware again!</source>
        <translation>請重新更新韌體！</translation>
    </message>
    <message>
        <source>Please don&apos;t restart the system unless you update the firmware successfully!</source>
        <translation>韌體更新成功之前請勿重新啟動系統！</translation>
    </message>
    <message>
        <source>Select Firmware:</source>
        <translation>選擇韌體：</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>瀏覽(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>更新(&amp;U)</translation>
    </message>
    <message>
        <source>No Firmware Information</source>
        <translation>沒有韌體資訊</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>產品名稱</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>韌體版本</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>製造商</translation>
    </message>
    <message>
        <source>Flash Number</source>
        <translation>快閃記憶體數量</translation>
    </message>
    <message>
        <source>Select firmware file</source>
        <translation>選擇韌體檔案</translation>
    </message>
    <message>
        <source>binary file</source>
        <translation>二進位檔案</translation>
    </message>
    <message>
        <source>This controller has no firmware flash that can be updated.</source>
        <translation>此控制器沒有可以更新的韌體快閃記憶體。</translation>
    </message>
    <message>
        <source>The previous firmware update has not finished yet.
Please do it again when the previous firmware update has finished.</source>
        <translation>上一次韌體更新尚未完成。
請在上一次韌體更新完成後再執行。</translation>
    </message>
    <message>
        <source>No firmware file is selected. Please select a firmware file for update.</source>
        <translation>未選擇韌體檔案。請選擇要更新的韌體檔案。</translation>
    </message>
    <message>
        <source>The firmware file has a wrong size! A firmware image holds %1 to %2 bytes.</source>
        <translation>韌體檔案大小不正確！韌體映像應為 %1 到 %2 位元組。</translation>
    </message>
    <message>
        <source>The product name in the specified firmware binary file is mismatched with the controller firmware.
Do you want to continue it?</source>
        <translation>指定的韌體二進位檔案中的產品名稱與控制器韌體不符。
是否繼續？</translation>
    </message>
</context>
<context>
    <name>KirsaRaidMgrDlg</name>
    <message>
        <source>Minimize window</source>
        <translation>最小化視窗</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>關閉視窗</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Turn off the buzzer</source>
        <translation>關閉蜂鳴器</translation>
    </message>
    <message>
        <source>Basic mode</source>
        <translation>基本模式</translation>
    </message>
    <message>
        <source>Advanced mode</source>
        <translation>進階模式</translation>
    </message>
    <message>
        <source>A firmware update or a RAID configuration is running.
Please quit when it has finished.</source>
        <translation>正在更新韌體或設定 RAID。
請在完成後再結束。</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>關於(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open window</source>
        <translation>開啟視窗(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Close window</source>
        <translation>關閉視窗(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>結束(&amp;Q)</translation>
    </message>
    <message>
        <source>The notification mail could not be sent:

%1</source>
        <translation>無法傳送通知郵件:

%1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>通知郵件已傳送，但 SMTP 伺服器拒絕了以下收件者：

%1</translation>
    </message>
    <message>
        <source>The event log %1 cannot be written: %2

Events are listed on the event log page until the program ends, but they are not kept.</source>
        <translation>無法寫入事件記錄 %1：%2

在程式結束前，事件會列在事件記錄頁面中，但不會被保存。</translation>
    </message>
</context>
<context>
    <name>MailPassword</name>
    <message>
        <source>the encryption library did not start</source>
        <translation>加密程式庫未能啟動</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>無法建立資料夾 %1</translation>
    </message>
    <message>
        <source>cannot write the key file %1</source>
        <translation>無法寫入金鑰檔案 %1</translation>
    </message>
    <message>
        <source>cannot read the key file %1: %2</source>
        <translation>無法讀取金鑰檔案 %1：%2</translation>
    </message>
    <message>
        <source>the key file %1 belongs to another user, so it is not used; remove it to have a new key made</source>
        <translation>金鑰檔案 %1 屬於其他使用者，因此不予使用；刪除它即可產生新的金鑰</translation>
    </message>
    <message>
        <source>cannot make the key file %1 private: %2</source>
        <translation>無法將金鑰檔案 %1 設為僅本人可用：%2</translation>
    </message>
    <message>
        <source>the key file %1 is damaged</source>
        <translation>金鑰檔案 %1 已損壞</translation>
    </message>
</context>
<context>
    <name>ProgressMessage</name>
    <message>
        <source>Doing RAID Configuration need some time. Please wait...</source>
        <translation>RAID 設定需要一些時間，請稍候...</translation>
    </message>
    <message>
        <source>RAID Configuration fail! Please retry it.</source>
        <translation>RAID 設定失敗！請重試。</translation>
    </message>
    <message>
        <source>RAID Configuration is NOT done successfully! The configuration might work properly if you restart the RAID device manually and reboot the system.
Do you want to reboot the system now?</source>
        <translation>RAID 設定未能成功完成！手動重新啟動 RAID 裝置並重新啟動系統後，設定可能會正常生效。
是否立即重新啟動系統？</translation>
    </message>
    <message>
        <source>The system could not be restarted: %1
Please restart it yourself.</source>
        <translation>無法重新啟動系統：%1
請手動重新啟動。</translation>
    </message>
</context>
<context>
    <name>RaidDiskPage</name>
    <message>
        <source>Model Name</source>
        <translation>型號</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>韌體版本</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>容量</translation>
    </message>
    <message>
        <source>Unused Capacity</source>
        <translation>未使用容量</translation>
    </message>
    <message>
        <source>RAID Level</source>
        <translation>RAID 等級</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Plugged Member(s)</source>
        <translation>已插入的成員</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>資訊</translation>
    </message>
    <message>
        <source>Press this button to identify the disk.</source>
        <translation>按此按鈕識別磁碟。</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>進階</translation>
    </message>
    <message>
        <source>Please press this item to browse the advanced information.</source>
        <translation>請按此項瀏覽進階資訊。</translation>
    </message>
    <message>
        <source>Controller Information</source>
        <translation>控制器資訊</translation>
    </message>
    <message>
        <source>Press this button to identify the controller.</source>
        <translation>按此按鈕識別控制器。</translation>
    </message>
    <message>
        <source>RAID Information</source>
        <translation>RAID 資訊</translation>
    </message>
    <message>
        <source>Press this button to identify the RAID disk(s).</source>
        <translation>按此按鈕識別 RAID 磁碟。</translation>
    </message>
    <message>
        <source>Disk Information</source>
        <translation>磁碟資訊</translation>
    </message>
    <message>
        <source>No disks or RAID could be identified!</source>
        <translation>沒有可識別的磁碟或 RAID！</translation>
    </message>
    <message>
        <source>No disks or RAID!</source>
        <translation>沒有磁碟或 RAID！</translation>
    </message>
</context>
<context>
    <name>RaidRequest</name>
    <message>
        <source>This RAID level cannot be built from %1 disk(s).</source>
        <translation>無法用 %1 個磁碟建立此 RAID 等級。</translation>
    </message>
    <message>
        <source>The new RAID would have no capacity.</source>
        <translation>新 RAID 的容量將為 0。</translation>
    </message>
    <message>
        <source>A member area of the new RAID is empty.</source>
        <translation>新 RAID 的某個成員區域為空。</translation>
    </message>
    <message>
        <source>Two members of the new RAID lie on Disk %1.</source>
        <translation>新 RAID 的兩個成員位於磁碟 %1 上。</translation>
    </message>
    <message>
        <source>A member of the new RAID names no disk.</source>
        <translation>新 RAID 的某個成員未指向任何磁碟。</translation>
    </message>
    <message>
        <source>The area planned on Disk %1 is not free: it lies outside the disk or over an area in use.</source>
        <translation>磁碟 %1 上規劃的區域並非閒置：它超出磁碟範圍或與使用中的區域重疊。</translation>
    </message>
    <message>
        <source>The controller lists more than five disks for one RAID. Nothing was deleted; please check the disks and delete the RAIDs one by one.</source>
        <translation>控制器為一個 RAID 列出了超過五個磁碟。未刪除任何內容；請檢查磁碟並逐一刪除 RAID。</translation>
    </message>
    <message>
        <source>The controller data changed while you were asked. Nothing was sent; please check the page and apply again.</source>
        <translation>在詢問期間控制器資料已變更。未傳送任何內容；請檢查頁面後重新套用。</translation>
    </message>
</context>
<context>
    <name>SmartInfoWindow</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Attribute Name</source>
        <translation>屬性名稱</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>目前值</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>臨界值</translation>
    </message>
    <message>
        <source>Worst</source>
        <translation>最差值</translation>
    </message>
</context>
<context>
    <name>Smtp</name>
    <message>
        <source>No recipient address is given.</source>
        <translation>未指定收件者地址。</translation>
    </message>
    <message>
        <source>The SMTP server sent an oversized reply.</source>
        <translation>SMTP 伺服器傳回的回應過長。</translation>
    </message>
    <message>
        <source>The SMTP server accepted none of the recipients:

</source>
        <translation>SMTP 伺服器拒絕了所有收件者：

</translation>
    </message>
    <message>
        <source>The SMTP server offers no encrypted connection, so the password was not sent.</source>
        <translation>SMTP 伺服器不提供加密連線，因此未傳送密碼。</translation>
    </message>
    <message>
        <source>The SMTP server closed the connection.</source>
        <translation>SMTP 伺服器已關閉連線。</translation>
    </message>
    <message>
        <source>The secure connection to the SMTP server failed: %1</source>
        <translation>與 SMTP 伺服器的安全連線失敗：%1</translation>
    </message>
    <message>
        <source>Cannot reach the SMTP server %1: %2</source>
        <translation>無法連線至 SMTP 伺服器 %1：%2</translation>
    </message>
    <message>
        <source>The SMTP server did not answer within %1 seconds.</source>
        <translation>SMTP 伺服器在 %1 秒內沒有回應。</translation>
    </message>
    <message>
        <source>Unexpected reply from SMTP server:

</source>
        <translation>SMTP 伺服器傳回非預期的回應：

</translation>
    </message>
</context>
<context>
    <name>SystemInfoWindow</name>
    <message>
        <source>No System Information</source>
        <translation>無系統資訊</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>溫度</translation>
    </message>
    <message>
        <source>Fan Speed</source>
        <translation>風扇轉速</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>電壓</translation>
    </message>
</context>
</TS>
