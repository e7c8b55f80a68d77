<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CKirsaRaidAPI</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK button</source>
        <translation>OK button</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Unused</source>
        <translation>Unused</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>RAID and Disk Information</source>
        <translation>RAID and Disk Information</translation>
    </message>
    <message>
        <source>Event Log Viewer</source>
        <translation>Event Log Viewer</translation>
    </message>
    <message>
        <source>Basic RAID Configuration</source>
        <translation>Basic RAID Configuration</translation>
    </message>
    <message>
        <source>SMART Information</source>
        <translation>SMART Information</translation>
    </message>
    <message>
        <source>Email Notification and Event Settings</source>
        <translation>Email Notification and Event Settings</translation>
    </message>
    <message>
        <source>Advanced RAID Configuration</source>
        <translation>Advanced RAID Configuration</translation>
    </message>
    <message>
        <source>Firmware Information</source>
        <translation>Firmware Information</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>System Information</translation>
    </message>
    <message>
        <source>No Controller</source>
        <translation>No Controller</translation>
    </message>
    <message>
        <source>Configure RAID</source>
        <translation>Configure RAID</translation>
    </message>
    <message>
        <source>Support Password</source>
        <translation>Support Password</translation>
    </message>
    <message>
        <source>New Volume</source>
        <translation>New Volume</translation>
    </message>
    <message>
        <source>No RAID!</source>
        <translation>No RAID!</translation>
    </message>
    <message>
        <source>Spare</source>
        <translation>Spare</translation>
    </message>
    <message>
        <source>One button Backup Settings</source>
        <translation>One button Backup Settings</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>Bad</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>RAID Settings</source>
        <translation>RAID Settings</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Apply the specified RAID configuration...</source>
        <translation>Apply the specified RAID configuration...</translation>
    </message>
    <message>
        <source>Cancel the specified RAID configuration...</source>
        <translation>Cancel the specified RAID configuration...</translation>
    </message>
    <message>
        <source>The previous RAID Configuration has not finished yet.
Please do it again when the previous RAID Configuration has finished.</source>
        <translation>The previous RAID Configuration has not finished yet.
Please do it again when the previous RAID Configuration has finished.</translation>
    </message>
    <message>
        <source>The deleted RAID(s) have the password.
You could NOT uncheck it and should enter the password.</source>
        <translation>The deleted RAID(s) have the password.
You could NOT uncheck it and should enter the password.</translation>
    </message>
    <message>
        <source>Please enter the following characters for the password.</source>
        <translation>Please enter the following characters for the password.</translation>
    </message>
    <message>
        <source>Please enter the password of the deleted RAID(s) before doing the RAID configuration.</source>
        <translation>Please enter the password of the deleted RAID(s) before doing the RAID configuration.</translation>
    </message>
    <message>
        <source>The password is wrong. Please enter the correct password for the deleted RAID(s).</source>
        <translation>The password is wrong. Please enter the correct password for the deleted RAID(s).</translation>
    </message>
    <message>
        <source>The password is too long. Please enter at most 8 characters for the password.</source>
        <translation>The password is too long. Please enter at most 8 characters for the password.</translation>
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
        <translation>DELETE ALL RAID</translation>
    </message>
    <message>
        <source>Broken</source>
        <translation>Broken</translation>
    </message>
    <message>
        <source>Degraded</source>
        <translation>Degraded</translation>
    </message>
    <message>
        <source>Rebuilding</source>
        <translation>Rebuilding</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Expansion</source>
        <translation>Expansion</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Raid Name</source>
        <translation>Raid Name</translation>
    </message>
    <message>
        <source>Raid Level</source>
        <translation>Raid Level</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>Disk No.</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>A member disk is plugged in.</source>
        <translation>A member disk is plugged in.</translation>
    </message>
    <message>
        <source>A member disk is unplugged.</source>
        <translation>A member disk is unplugged.</translation>
    </message>
    <message>
        <source>The disk is plugged in.</source>
        <translation>The disk is plugged in.</translation>
    </message>
    <message>
        <source>The disk is unplugged.</source>
        <translation>The disk is unplugged.</translation>
    </message>
    <message>
        <source> is in NORMAL state.</source>
        <translation> is in NORMAL state.</translation>
    </message>
    <message>
        <source> is in DEGRADED state.</source>
        <translation> is in DEGRADED state.</translation>
    </message>
    <message>
        <source> is in BROKEN state.</source>
        <translation> is in BROKEN state.</translation>
    </message>
    <message>
        <source> is in REBUILDING state.</source>
        <translation> is in REBUILDING state.</translation>
    </message>
    <message>
        <source> is in Backup state.</source>
        <translation> is in Backup state.</translation>
    </message>
    <message>
        <source> has been rebuilt successfully.</source>
        <translation> has been rebuilt successfully.</translation>
    </message>
    <message>
        <source> is created.</source>
        <translation> is created.</translation>
    </message>
    <message>
        <source> is deleted.</source>
        <translation> is deleted.</translation>
    </message>
    <message>
        <source>The rebuilding process is suspended.</source>
        <translation>The rebuilding process is suspended.</translation>
    </message>
    <message>
        <source>The voltage is abnormal.</source>
        <translation>The voltage is abnormal.</translation>
    </message>
    <message>
        <source>The fan speed is abnormal.</source>
        <translation>The fan speed is abnormal.</translation>
    </message>
    <message>
        <source>The temperature is abnormal.</source>
        <translation>The temperature is abnormal.</translation>
    </message>
    <message>
        <source>This disk has the following error(s):</source>
        <translation>This disk has the following error(s):</translation>
    </message>
    <message>
        <source>Access Disk Signature Error</source>
        <translation>Access Disk Signature Error</translation>
    </message>
    <message>
        <source>Initialize RAID Info Sector Error</source>
        <translation>Initialize RAID Info Sector Error</translation>
    </message>
    <message>
        <source>PIO Read Error</source>
        <translation>PIO Read Error</translation>
    </message>
    <message>
        <source>PIO Write Error</source>
        <translation>PIO Write Error</translation>
    </message>
    <message>
        <source>Read Disk Log Error</source>
        <translation>Read Disk Log Error</translation>
    </message>
    <message>
        <source>Read Disk SMART Info Error</source>
        <translation>Read Disk SMART Info Error</translation>
    </message>
    <message>
        <source>Disk Damage Error</source>
        <translation>Disk Damage Error</translation>
    </message>
    <message>
        <source>Bad Sector Error</source>
        <translation>Bad Sector Error</translation>
    </message>
    <message>
        <source>Page 0 is NULL Member</source>
        <translation>Page 0 is NULL Member</translation>
    </message>
    <message>
        <source>Page 1 is NULL Member</source>
        <translation>Page 1 is NULL Member</translation>
    </message>
    <message>
        <source>Page 0 Damage Error</source>
        <translation>Page 0 Damage Error</translation>
    </message>
    <message>
        <source>Page 1 Damage Error</source>
        <translation>Page 1 Damage Error</translation>
    </message>
    <message>
        <source>Access Page 0 RAID Info Sector Error</source>
        <translation>Access Page 0 RAID Info Sector Error</translation>
    </message>
    <message>
        <source>Access Page 1 RAID Info Sector Error</source>
        <translation>Access Page 1 RAID Info Sector Error</translation>
    </message>
    <message>
        <source>Raw Read Error Rate</source>
        <translation>Raw Read Error Rate</translation>
    </message>
    <message>
        <source>Spin up Time</source>
        <translation>Spin up Time</translation>
    </message>
    <message>
        <source>Start/Stop Count</source>
        <translation>Start/Stop Count</translation>
    </message>
    <message>
        <source>Reallocated sectors Count</source>
        <translation>Reallocated sectors Count</translation>
    </message>
    <message>
        <source>Seek Error Rate</source>
        <translation>Seek Error Rate</translation>
    </message>
    <message>
        <source>Power-On Hours</source>
        <translation>Power-On Hours</translation>
    </message>
    <message>
        <source>Spin Retry Count</source>
        <translation>Spin Retry Count</translation>
    </message>
    <message>
        <source>Device Power Cycle Count</source>
        <translation>Device Power Cycle Count</translation>
    </message>
    <message>
        <source>Airflow Temperature</source>
        <translation>Airflow Temperature</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Hardware ECC recovered</source>
        <translation>Hardware ECC recovered</translation>
    </message>
    <message>
        <source>Current Pending Sector Count</source>
        <translation>Current Pending Sector Count</translation>
    </message>
    <message>
        <source>Uncorrectable Sector Count</source>
        <translation>Uncorrectable Sector Count</translation>
    </message>
    <message>
        <source>UltraDMA CRC Error Count</source>
        <translation>UltraDMA CRC Error Count</translation>
    </message>
    <message>
        <source>Write Error Rate (Multi Zone Error Rate)</source>
        <translation>Write Error Rate (Multi Zone Error Rate)</translation>
    </message>
    <message>
        <source>Data Address Mark Errors</source>
        <translation>Data Address Mark Errors</translation>
    </message>
    <message>
        <source>The notification mail could not be sent: %1</source>
        <translation>The notification mail could not be sent: %1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s): %1</source>
        <translation>The notification mail was sent, but the SMTP server refused these recipient(s): %1</translation>
    </message>
</context>
<context>
    <name>ConfigurationAdvPage</name>
    <message>
        <source>Create RAID</source>
        <translation>Create RAID</translation>
    </message>
    <message>
        <source>Delete RAID</source>
        <translation>Delete RAID</translation>
    </message>
    <message>
        <source>You could NOT delete these RAIDs together since they have different passwords.
Please delete them one by one.</source>
        <translation>You could NOT delete these RAIDs together since they have different passwords.
Please delete them one by one.</translation>
    </message>
    <message>
        <source>Too many disks are selected for building RAID 1. Please exactly select 2 disks for building RAID 1.</source>
        <translation>Too many disks are selected for building RAID 1. Please exactly select 2 disks for building RAID 1.</translation>
    </message>
    <message>
        <source>Please choose at least 4 disks for Raid 10 and the number of the disks should be a multiple of two.</source>
        <translation>Please choose at least 4 disks for Raid 10 and the number of the disks should be a multiple of two.</translation>
    </message>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>Please enter the password for this newly created RAID before doing the RAID configuration.</translation>
    </message>
    <message>
        <source>Specifying a RAID configuration will result in the volumes on the specified disks being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>Specifying a RAID configuration will result in the volumes on the specified disks being deleted and the data will be lost.
Do you want to continue it?</translation>
    </message>
    <message>
        <source>No RAID is selected for removal.</source>
        <translation>No RAID is selected for removal.</translation>
    </message>
    <message>
        <source>RAID &quot;%1&quot; has no disk left that holds it, so it cannot be deleted here.</source>
        <translation>RAID &quot;%1&quot; has no disk left that holds it, so it cannot be deleted here.</translation>
    </message>
    <message>
        <source>Deleteing RAID will result in the specified volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>Deleteing RAID will result in the specified volumes being deleted and the data will be lost.
Do you want to continue it?</translation>
    </message>
</context>
<context>
    <name>ConfigurationPage</name>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>Please enter the password for this newly created RAID before doing the RAID configuration.</translation>
    </message>
    <message>
        <source>The chosen RAID level cannot be built from the free disks of this controller.</source>
        <translation>The chosen RAID level cannot be built from the free disks of this controller.</translation>
    </message>
    <message>
        <source>Specifying a basic RAID configuration will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>Specifying a basic RAID configuration will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</translation>
    </message>
    <message>
        <source>Selecting &lt;DELETE ALL RAID(s)&gt; will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>Selecting &lt;DELETE ALL RAID(s)&gt; will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</translation>
    </message>
    <message>
        <source>Detect no RAID!</source>
        <translation>Detect no RAID!</translation>
    </message>
</context>
<context>
    <name>EmailPage</name>
    <message>
        <source>RAID in broken mode</source>
        <translation>RAID in broken mode</translation>
    </message>
    <message>
        <source>Rebuilding process fails</source>
        <translation>Rebuilding process fails</translation>
    </message>
    <message>
        <source>Data Read/write fails</source>
        <translation>Data Read/write fails</translation>
    </message>
    <message>
        <source>RAID in degrade mode</source>
        <translation>RAID in degrade mode</translation>
    </message>
    <message>
        <source>The temperature is abnormal</source>
        <translation>The temperature is abnormal</translation>
    </message>
    <message>
        <source>The voltage is abnormal</source>
        <translation>The voltage is abnormal</translation>
    </message>
    <message>
        <source>The fan speed is abnormal</source>
        <translation>The fan speed is abnormal</translation>
    </message>
    <message>
        <source>Disk unplugged</source>
        <translation>Disk unplugged</translation>
    </message>
    <message>
        <source>A RAID is deleted</source>
        <translation>A RAID is deleted</translation>
    </message>
    <message>
        <source>Disk Inserted</source>
        <translation>Disk Inserted</translation>
    </message>
    <message>
        <source>Rebuilding process finishes</source>
        <translation>Rebuilding process finishes</translation>
    </message>
    <message>
        <source>A new RAID is created</source>
        <translation>A new RAID is created</translation>
    </message>
    <message>
        <source>SMTP Server Name:</source>
        <translation>SMTP Server Name:</translation>
    </message>
    <message>
        <source>Please enter the name of your mail server, such as &apos;smtp.example.com&apos;.</source>
        <translation>Please enter the name of your mail server, such as &apos;smtp.example.com&apos;.</translation>
    </message>
    <message>
        <source>SMTP Server Port:</source>
        <translation>SMTP Server Port:</translation>
    </message>
    <message>
        <source>Please enter your mail server port number, normally it is &apos;25&apos;.</source>
        <translation>Please enter your mail server port number, normally it is &apos;25&apos;.</translation>
    </message>
    <message>
        <source>Sender E-mail:</source>
        <translation>Sender E-mail:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s e-mail address, such as &apos;raid@example.com&apos;.</source>
        <translation>Please enter the sender&apos;s e-mail address, such as &apos;raid@example.com&apos;.</translation>
    </message>
    <message>
        <source>Sender Username:</source>
        <translation>Sender Username:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s username, such as &apos;tester&apos;.</source>
        <translation>Please enter the sender&apos;s username, such as &apos;tester&apos;.</translation>
    </message>
    <message>
        <source>Sender Password:</source>
        <translation>Sender Password:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s password. The password will be authenticated by the specified mail server when sending mail.</source>
        <translation>Please enter the sender&apos;s password. The password will be authenticated by the specified mail server when sending mail.</translation>
    </message>
    <message>
        <source>Recipient E-mail(s):</source>
        <translation>Recipient E-mail(s):</translation>
    </message>
    <message>
        <source>Please enter the recipients&apos; e-mail addresses. Multiple recipients&apos; e-mail addresses are separated by &apos;;&apos;.</source>
        <translation>Please enter the recipients&apos; e-mail addresses. Multiple recipients&apos; e-mail addresses are separated by &apos;;&apos;.</translation>
    </message>
    <message>
        <source>Select event(s) for notification:</source>
        <translation>Select event(s) for notification:</translation>
    </message>
    <message>
        <source>Select all events</source>
        <translation>Select all events</translation>
    </message>
    <message>
        <source>Clear all events</source>
        <translation>Clear all events</translation>
    </message>
    <message>
        <source>Send Mail &amp;Test</source>
        <translation>Send Mail &amp;Test</translation>
    </message>
    <message>
        <source>Send a mail to the specified recipient(s) for testing...</source>
        <translation>Send a mail to the specified recipient(s) for testing...</translation>
    </message>
    <message>
        <source>&amp;Load From Profile</source>
        <translation>&amp;Load From Profile</translation>
    </message>
    <message>
        <source>Load the mail settings from a profile...</source>
        <translation>Load the mail settings from a profile...</translation>
    </message>
    <message>
        <source>&amp;Save To Profile</source>
        <translation>&amp;Save To Profile</translation>
    </message>
    <message>
        <source>Save the mail settings to a profile...</source>
        <translation>Save the mail settings to a profile...</translation>
    </message>
    <message>
        <source>Apply the specified e-mail notification settings and event settings...</source>
        <translation>Apply the specified e-mail notification settings and event settings...</translation>
    </message>
    <message>
        <source>Cancel the specified e-mail notification settings and event settings...</source>
        <translation>Cancel the specified e-mail notification settings and event settings...</translation>
    </message>
    <message>
        <source>Fail to open the profile!</source>
        <translation>Fail to open the profile!</translation>
    </message>
    <message>
        <source>The stored password could not be read here (it was saved by another installation or is damaged). Please enter the password again.</source>
        <translation>The stored password could not be read here (it was saved by another installation or is damaged). Please enter the password again.</translation>
    </message>
    <message>
        <source>Fail to write the profile!</source>
        <translation>Fail to write the profile!</translation>
    </message>
    <message>
        <source>The SMTP server name is empty. Please enter the SMTP server name.</source>
        <translation>The SMTP server name is empty. Please enter the SMTP server name.</translation>
    </message>
    <message>
        <source>The SMTP server port number is empty. Please enter the SMTP port number.</source>
        <translation>The SMTP server port number is empty. Please enter the SMTP port number.</translation>
    </message>
    <message>
        <source>The sender is empty. Please enter the sender.</source>
        <translation>The sender is empty. Please enter the sender.</translation>
    </message>
    <message>
        <source>The recipient is empty. Please enter the recipient(s).</source>
        <translation>The recipient is empty. Please enter the recipient(s).</translation>
    </message>
    <message>
        <source>The SMTP server port number must be a whole number from 1 to 65535.</source>
        <translation>The SMTP server port number must be a whole number from 1 to 65535.</translation>
    </message>
    <message>
        <source>It has sent a test mail to the specified recipient(s) already.</source>
        <translation>It has sent a test mail to the specified recipient(s) already.</translation>
    </message>
    <message>
        <source>The test mail could not be sent:

%1</source>
        <translation>The test mail could not be sent:

%1</translation>
    </message>
    <message>
        <source>Load the mail settings from the profile</source>
        <translation>Load the mail settings from the profile</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Save the mail settings to the profile</source>
        <translation>Save the mail settings to the profile</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; already exists.
Do you want to replace it?</source>
        <translation>The profile &quot;%1&quot; already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>Apply the email notification and event settings successfully.</source>
        <translation>Apply the email notification and event settings successfully.</translation>
    </message>
    <message>
        <source>The settings are in force until the program ends, but they could not be saved.</source>
        <translation>The settings are in force until the program ends, but they could not be saved.</translation>
    </message>
    <message>
        <source>The test mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>The test mail was sent, but the SMTP server refused these recipient(s):

%1</translation>
    </message>
    <message>
        <source>The stored password could not be read: %1</source>
        <translation>The stored password could not be read: %1</translation>
    </message>
    <message>
        <source>The mail password cannot be protected: %1</source>
        <translation>The mail password cannot be protected: %1</translation>
    </message>
</context>
<context>
    <name>EventLogPage</name>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Issued Module</source>
        <translation>Issued Module</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;Save To File</source>
        <translation>&amp;Save To File</translation>
    </message>
    <message>
        <source>Save the event logs to a file...</source>
        <translation>Save the event logs to a file...</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>Clear all the event logs...</source>
        <translation>Clear all the event logs...</translation>
    </message>
    <message>
        <source>No event logs!</source>
        <translation>No event logs!</translation>
    </message>
    <message>
        <source>Save the event logs to a file</source>
        <translation>Save the event logs to a file</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>Log file</translation>
    </message>
    <message>
        <source>Fail to save the event logs!</source>
        <translation>Fail to save the event logs!</translation>
    </message>
    <message>
        <source>Pressing &lt;Clear&gt; button will result in all previous event logs being deleted permanently.
Do you want to continue it?</source>
        <translation>Pressing &lt;Clear&gt; button will result in all previous event logs being deleted permanently.
Do you want to continue it?</translation>
    </message>
    <message>
        <source>Fail to delete the event log file!

%1</source>
        <translation>Fail to delete the event log file!

%1</translation>
    </message>
</context>
<context>
    <name>FirmwarePage</name>
    <message>
        <source>Incorrect header id! Fail to update the firmware!</source>
        <translation>Incorrect header id! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect product id! Fail to update the firmware!</source>
        <translation>Incorrect product id! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect chip version! Fail to update the firmware!</source>
        <translation>Incorrect chip version! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect binary format! Fail to update the firmware!</source>
        <translation>Incorrect binary format! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect product name! Fail to update the firmware!</source>
        <translation>Incorrect product name! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect manufacturer name! Fail to update the firmware!</source>
        <translation>Incorrect manufacturer name! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect file checksum! Fail to update the firmware!</source>
        <translation>Incorrect file checksum! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect interface! Fail to update the firmware!</source>
        <translation>Incorrect interface! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect commands! Fail to update the firmware!</source>
        <translation>Incorrect commands! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Fail to erase the flash!</source>
        <translation>Fail to erase the flash!</translation>
    </message>
    <message>
        <source>Fail to read the flash!</source>
        <translation>Fail to read the flash!</translation>
    </message>
    <message>
        <source>Fail to write the flash!</source>
        <translation>Fail to write the flash!</translation>
    </message>
    <message>
        <source>Incorrect RAID IC type! Fail to update the flash!</source>
        <translation>Incorrect RAID IC type! Fail to update the flash!</translation>
    </message>
    <message>
        <source>Fail to verify the flash!</source>
        <translation>Fail to verify the flash!</translation>
    </message>
    <message>
        <source>Incorrect chip id! Fail to update the firmware!</source>
        <translation>Incorrect chip id! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Incorrect vendor id! Fail to update the firmware!</source>
        <translation>Incorrect vendor id! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Fail to open the firmware file!</source>
        <translation>Fail to open the firmware file!</translation>
    </message>
    <message>
        <source>Fail to read the firmware file!</source>
        <translation>Fail to read the firmware file!</translation>
    </message>
    <message>
        <source>The controller has changed since the update was started! Nothing was written to the flash.</source>
        <translation>The controller has changed since the update was started! Nothing was written to the flash.</translation>
    </message>
    <message>
        <source>Update the firmware successfully! Please shutdown the system and then restart it to take effect!</source>
        <translation>Update the firmware successfully! Please shutdown the system and then restart it to take effect!</translation>
    </message>
    <message>
        <source>Unknown error! Fail to update the firmware!</source>
        <translation>Unknown error! Fail to update the firmware!</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>Please update the firmware again!</source>
        <translation>Please update the firmware again!</translation>
    </message>
    <message>
        <source>Please don&apos;t restart the system unless you update the firmware successfully!</source>
        <translation>Please don&apos;t restart the system unless you update the firmware successfully!</translation>
    </message>
    <message>
        <source>Select Firmware:</source>
        <translation>Select Firmware:</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Browse</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>No Firmware Information</source>
        <translation>No Firmware Information</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>Product Name</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmware Version</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Flash Number</source>
        <translation>Flash Number</translation>
    </message>
    <message>
        <source>Select firmware file</source>
        <translation>Select firmware file</translation>
    </message>
    <message>
        <source>binary file</source>
        <translation>binary file</translation>
    </message>
    <message>
        <source>This controller has no firmware flash that can be updated.</source>
        <translation>This controller has no firmware flash that can be updated.</translation>
    </message>
    <message>
        <source>The previous firmware update has not finished yet.
Please do it again when the previous firmware update has finished.</source>
        <translation>The previous firmware update has not finished yet.
Please do it again when the previous firmware update has finished.</translation>
    </message>
    <message>
        <source>No firmware file is selected. Please select a firmware file for update.</source>
        <translation>No firmware file is selected. Please select a firmware file for update.</translation>
    </message>
    <message>
        <source>The firmware file has a wrong size! A firmware image holds %1 to %2 bytes.</source>
        <translation>The firmware file has a wrong size! A firmware image holds %1 to %2 bytes.</translation>
    </message>
    <message>
        <source>The product name in the specified firmware binary file is mismatched with the controller firmware.
Do you want to continue it?</source>
        <translation>The product name in the specified firmware binary file is mismatched with the controller firmware.
Do you want to continue it?</translation>
    </message>
</context>
<context>
    <name>KirsaRaidMgrDlg</name>
    <message>
        <source>Minimize window</source>
        <translation>Minimize window</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Turn off the buzzer</source>
        <translation>Turn off the buzzer</translation>
    </message>
    <message>
        <source>Basic mode</source>
        <translation>Basic mode</translation>
    </message>
    <message>
        <source>Advanced mode</source>
        <translation>Advanced mode</translation>
    </message>
    <message>
        <source>A firmware update or a RAID configuration is running.
Please quit when it has finished.</source>
        <translation>A firmware update or a RAID configuration is running.
Please quit when it has finished.</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>&amp;Open window</source>
        <translation>&amp;Open window</translation>
    </message>
    <message>
        <source>&amp;Close window</source>
        <translation>&amp;Close window</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>The notification mail could not be sent:

%1</source>
        <translation>The notification mail could not be sent:

%1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>The notification mail was sent, but the SMTP server refused these recipient(s):

%1</translation>
    </message>
    <message>
        <source>The event log %1 cannot be written: %2

Events are listed on the event log page until the program ends, but they are not kept.</source>
        <translation>The event log %1 cannot be written: %2

Events are listed on the event log page until the program ends, but they are not kept.</translation>
    </message>
</context>
<context>
    <name>MailPassword</name>
    <message>
        <source>the encryption library did not start</source>
        <translation>the encryption library did not start</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>cannot make the folder %1</translation>
    </message>
    <message>
        <source>cannot write the key file %1</source>
        <translation>cannot write the key file %1</translation>
    </message>
    <message>
        <source>cannot read the key file %1: %2</source>
        <translation>cannot read the key file %1: %2</translation>
    </message>
    <message>
        <source>the key file %1 belongs to another user, so it is not used; remove it to have a new key made</source>
        <translation>the key file %1 belongs to another user, so it is not used; remove it to have a new key made</translation>
    </message>
    <message>
        <source>cannot make the key file %1 private: %2</source>
        <translation>cannot make the key file %1 private: %2</translation>
    </message>
    <message>
        <source>the key file %1 is damaged</source>
        <translation>the key file %1 is damaged</translation>
    </message>
</context>
<context>
    <name>ProgressMessage</name>
    <message>
        <source>Doing RAID Configuration need some time. Please wait...</source>
        <translation>Doing RAID Configuration need some time. Please wait...</translation>
    </message>
    <message>
        <source>RAID Configuration fail! Please retry it.</source>
        <translation>RAID Configuration fail! Please retry it.</translation>
    </message>
    <message>
        <source>RAID Configuration is NOT done successfully! The configuration might work properly if you restart the RAID device manually and reboot the system.
Do you want to reboot the system now?</source>
        <translation>RAID Configuration is NOT done successfully! The configuration might work properly if you restart the RAID device manually and reboot the system.
Do you want to reboot the system now?</translation>
    </message>
    <message>
        <source>The system could not be restarted: %1
Please restart it yourself.</source>
        <translation>The system could not be restarted: %1
Please restart it yourself.</translation>
    </message>
</context>
<context>
    <name>RaidDiskPage</name>
    <message>
        <source>Model Name</source>
        <translation>Model Name</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmware Version</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>Unused Capacity</source>
        <translation>Unused Capacity</translation>
    </message>
    <message>
        <source>RAID Level</source>
        <translation>RAID Level</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Plugged Member(s)</source>
        <translation>Plugged Member(s)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Press this button to identify the disk.</source>
        <translation>Press this button to identify the disk.</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>Please press this item to browse the advanced information.</source>
        <translation>Please press this item to browse the advanced information.</translation>
    </message>
    <message>
        <source>Controller Information</source>
        <translation>Controller Information</translation>
    </message>
    <message>
        <source>Press this button to identify the controller.</source>
        <translation>Press this button to identify the controller.</translation>
    </message>
    <message>
        <source>RAID Information</source>
        <translation>RAID Information</translation>
    </message>
    <message>
        <source>Press this button to identify the RAID disk(s).</source>
        <translation>Press this button to identify the RAID disk(s).</translation>
    </message>
    <message>
        <source>Disk Information</source>
        <translation>Disk Information</translation>
    </message>
    <message>
        <source>No disks or RAID could be identified!</source>
        <translation>No disks or RAID could be identified!</translation>
    </message>
    <message>
        <source>No disks or RAID!</source>
        <translation>No disks or RAID!</translation>
    </message>
</context>
<context>
    <name>RaidRequest</name>
    <message>
        <source>This RAID level cannot be built from %1 disk(s).</source>
        <translation>This RAID level cannot be built from %1 disk(s).</translation>
    </message>
    <message>
        <source>The new RAID would have no capacity.</source>
        <translation>The new RAID would have no capacity.</translation>
    </message>
    <message>
        <source>A member area of the new RAID is empty.</source>
        <translation>A member area of the new RAID is empty.</translation>
    </message>
    <message>
        <source>Two members of the new RAID lie on Disk %1.</source>
        <translation>Two members of the new RAID lie on Disk %1.</translation>
    </message>
    <message>
        <source>A member of the new RAID names no disk.</source>
        <translation>A member of the new RAID names no disk.</translation>
    </message>
    <message>
        <source>The area planned on Disk %1 is not free: it lies outside the disk or over an area in use.</source>
        <translation>The area planned on Disk %1 is not free: it lies outside the disk or over an area in use.</translation>
    </message>
    <message>
        <source>The controller lists more than five disks for one RAID. Nothing was deleted; please check the disks and delete the RAIDs one by one.</source>
        <translation>The controller lists more than five disks for one RAID. Nothing was deleted; please check the disks and delete the RAIDs one by one.</translation>
    </message>
    <message>
        <source>The controller data changed while you were asked. Nothing was sent; please check the page and apply again.</source>
        <translation>The controller data changed while you were asked. Nothing was sent; please check the page and apply again.</translation>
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
        <translation>Attribute Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Worst</source>
        <translation>Worst</translation>
    </message>
</context>
<context>
    <name>Smtp</name>
    <message>
        <source>No recipient address is given.</source>
        <translation>No recipient address is given.</translation>
    </message>
    <message>
        <source>The SMTP server sent an oversized reply.</source>
        <translation>The SMTP server sent an oversized reply.</translation>
    </message>
    <message>
        <source>The SMTP server accepted none of the recipients:

</source>
        <translation>The SMTP server accepted none of the recipients:

</translation>
    </message>
    <message>
        <source>The SMTP server offers no encrypted connection, so the password was not sent.</source>
        <translation>The SMTP server offers no encrypted connection, so the password was not sent.</translation>
    </message>
    <message>
        <source>The SMTP server closed the connection.</source>
        <translation>The SMTP server closed the connection.</translation>
    </message>
    <message>
        <source>The secure connection to the SMTP server failed: %1</source>
        <translation>The secure connection to the SMTP server failed: %1</translation>
    </message>
    <message>
        <source>Cannot reach the SMTP server %1: %2</source>
        <translation>Cannot reach the SMTP server %1: %2</translation>
    </message>
    <message>
        <source>The SMTP server did not answer within %1 seconds.</source>
        <translation>The SMTP server did not answer within %1 seconds.</translation>
    </message>
    <message>
        <source>Unexpected reply from SMTP server:

</source>
        <translation>Unexpected reply from SMTP server:

</translation>
    </message>
</context>
<context>
    <name>SystemInfoWindow</name>
    <message>
        <source>No System Information</source>
        <translation>No System Information</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>Abnormal</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Fan Speed</source>
        <translation>Fan Speed</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Voltage</translation>
    </message>
</context>
</TS>
