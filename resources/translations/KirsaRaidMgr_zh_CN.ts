<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CKirsaRaidAPI</name>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>OK button</source>
        <translation>“确定”按钮</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>磁盘</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Unused</source>
        <translation>未使用</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>RAID and Disk Information</source>
        <translation>RAID 与磁盘信息</translation>
    </message>
    <message>
        <source>Event Log Viewer</source>
        <translation>事件日志查看器</translation>
    </message>
    <message>
        <source>Basic RAID Configuration</source>
        <translation>基本 RAID 配置</translation>
    </message>
    <message>
        <source>SMART Information</source>
        <translation>SMART 信息</translation>
    </message>
    <message>
        <source>Email Notification and Event Settings</source>
        <translation>邮件通知与事件设置</translation>
    </message>
    <message>
        <source>Advanced RAID Configuration</source>
        <translation>高级 RAID 配置</translation>
    </message>
    <message>
        <source>Firmware Information</source>
        <translation>固件信息</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>No Controller</source>
        <translation>没有控制器</translation>
    </message>
    <message>
        <source>Configure RAID</source>
        <translation>配置 RAID</translation>
    </message>
    <message>
        <source>Support Password</source>
        <translation>使用密码</translation>
    </message>
    <message>
        <source>New Volume</source>
        <translation>新卷</translation>
    </message>
    <message>
        <source>No RAID!</source>
        <translation>没有 RAID！</translation>
    </message>
    <message>
        <source>Spare</source>
        <translation>备用</translation>
    </message>
    <message>
        <source>One button Backup Settings</source>
        <translation>一键备份设置</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>损坏</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>源</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>RAID Settings</source>
        <translation>RAID 设置</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Apply the specified RAID configuration...</source>
        <translation>应用指定的 RAID 配置...</translation>
    </message>
    <message>
        <source>Cancel the specified RAID configuration...</source>
        <translation>取消指定的 RAID 配置...</translation>
    </message>
    <message>
        <source>The previous RAID Configuration has not finished yet.
Please do it again when the previous RAID Configuration has finished.</source>
        <translation>上一次 RAID 配置尚未完成。
请等上一次 RAID 配置完成后再执行。</translation>
    </message>
    <message>
        <source>The deleted RAID(s) have the password.
You could NOT uncheck it and should enter the password.</source>
        <translation>要删除的 RAID 设有密码。
无法取消勾选，请输入密码。</translation>
    </message>
    <message>
        <source>Please enter the following characters for the password.</source>
        <translation>密码只能使用以下字符。</translation>
    </message>
    <message>
        <source>Please enter the password of the deleted RAID(s) before doing the RAID configuration.</source>
        <translation>配置 RAID 之前，请输入要删除的 RAID 的密码。</translation>
    </message>
    <message>
        <source>The password is wrong. Please enter the correct password for the deleted RAID(s).</source>
        <translation>密码错误。请输入要删除的 RAID 的正确密码。</translation>
    </message>
    <message>
        <source>The password is too long. Please enter at most 8 characters for the password.</source>
        <translation>密码太长。密码最多为 8 个字符。</translation>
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
        <translation>删除所有 RAID</translation>
    </message>
    <message>
        <source>Broken</source>
        <translation>损坏</translation>
    </message>
    <message>
        <source>Degraded</source>
        <translation>降级</translation>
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
        <translation>扩展</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Raid Name</source>
        <translation>RAID 名称</translation>
    </message>
    <message>
        <source>Raid Level</source>
        <translation>RAID 级别</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>容量</translation>
    </message>
    <message>
        <source>Disk No.</source>
        <translation>磁盘编号</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>A member disk is plugged in.</source>
        <translation>成员磁盘已插入。</translation>
    </message>
    <message>
        <source>A member disk is unplugged.</source>
        <translation>成员磁盘已拔出。</translation>
    </message>
    <message>
        <source>The disk is plugged in.</source>
        <translation>磁盘已插入。</translation>
    </message>
    <message>
        <source>The disk is unplugged.</source>
        <translation>磁盘已拔出。</translation>
    </message>
    <message>
        <source> is in NORMAL state.</source>
        <translation> 处于正常状态。</translation>
    </message>
    <message>
        <source> is in DEGRADED state.</source>
        <translation> 处于降级状态。</translation>
    </message>
    <message>
        <source> is in BROKEN state.</source>
        <translation> 处于损坏状态。</translation>
    </message>
    <message>
        <source> is in REBUILDING state.</source>
        <translation> 正在重建。</translation>
    </message>
    <message>
        <source> is in Backup state.</source>
        <translation> 正在备份。</translation>
    </message>
    <message>
        <source> has been rebuilt successfully.</source>
        <translation> 已成功重建。</translation>
    </message>
    <message>
        <source> is created.</source>
        <translation> 已创建。</translation>
    </message>
    <message>
        <source> is deleted.</source>
        <translation> 已删除。</translation>
    </message>
    <message>
        <source>The rebuilding process is suspended.</source>
        <translation>重建过程已暂停。</translation>
    </message>
    <message>
        <source>The voltage is abnormal.</source>
        <translation>电压异常。</translation>
    </message>
    <message>
        <source>The fan speed is abnormal.</source>
        <translation>风扇转速异常。</translation>
    </message>
    <message>
        <source>The temperature is abnormal.</source>
        <translation>温度异常。</translation>
    </message>
    <message>
        <source>This disk has the following error(s):</source>
        <translation>此磁盘有以下错误：</translation>
    </message>
    <message>
        <source>Access Disk Signature Error</source>
        <translation>访问磁盘签名错误</translation>
    </message>
    <message>
        <source>Initialize RAID Info Sector Error</source>
        <translation>初始化 RAID 信息扇区错误</translation>
    </message>
    <message>
        <source>PIO Read Error</source>
        <translation>PIO 读取错误</translation>
    </message>
    <message>
        <source>PIO Write Error</source>
        <translation>PIO 写入错误</translation>
    </message>
    <message>
        <source>Read Disk Log Error</source>
        <translation>读取磁盘日志错误</translation>
    </message>
    <message>
        <source>Read Disk SMART Info Error</source>
        <translation>读取磁盘 SMART 信息错误</translation>
    </message>
    <message>
        <source>Disk Damage Error</source>
        <translation>磁盘损坏错误</translation>
    </message>
    <message>
        <source>Bad Sector Error</source>
        <translation>坏扇区错误</translation>
    </message>
    <message>
        <source>Page 0 is NULL Member</source>
        <translation>第 0 页没有成员</translation>
    </message>
    <message>
        <source>Page 1 is NULL Member</source>
        <translation>第 1 页没有成员</translation>
    </message>
    <message>
        <source>Page 0 Damage Error</source>
        <translation>第 0 页损坏错误</translation>
    </message>
    <message>
        <source>Page 1 Damage Error</source>
        <translation>第 1 页损坏错误</translation>
    </message>
    <message>
        <source>Access Page 0 RAID Info Sector Error</source>
        <translation>访问第 0 页 RAID 信息扇区错误</translation>
    </message>
    <message>
        <source>Access Page 1 RAID Info Sector Error</source>
        <translation>访问第 1 页 RAID 信息扇区错误</translation>
    </message>
    <message>
        <source>Raw Read Error Rate</source>
        <translation>原始读取错误率</translation>
    </message>
    <message>
        <source>Spin up Time</source>
        <translation>主轴起旋时间</translation>
    </message>
    <message>
        <source>Start/Stop Count</source>
        <translation>启动/停止计数</translation>
    </message>
    <message>
        <source>Reallocated sectors Count</source>
        <translation>重新分配扇区计数</translation>
    </message>
    <message>
        <source>Seek Error Rate</source>
        <translation>寻道错误率</translation>
    </message>
    <message>
        <source>Power-On Hours</source>
        <translation>通电时间</translation>
    </message>
    <message>
        <source>Spin Retry Count</source>
        <translation>主轴起旋重试次数</translation>
    </message>
    <message>
        <source>Device Power Cycle Count</source>
        <translation>设备通电周期计数</translation>
    </message>
    <message>
        <source>Airflow Temperature</source>
        <translation>气流温度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Hardware ECC recovered</source>
        <translation>硬件 ECC 恢复</translation>
    </message>
    <message>
        <source>Current Pending Sector Count</source>
        <translation>当前待映射扇区计数</translation>
    </message>
    <message>
        <source>Uncorrectable Sector Count</source>
        <translation>无法校正的扇区计数</translation>
    </message>
    <message>
        <source>UltraDMA CRC Error Count</source>
        <translation>UltraDMA CRC 错误计数</translation>
    </message>
    <message>
        <source>Write Error Rate (Multi Zone Error Rate)</source>
        <translation>写入错误率（多区域错误率）</translation>
    </message>
    <message>
        <source>Data Address Mark Errors</source>
        <translation>数据地址标记错误</translation>
    </message>
    <message>
        <source>The notification mail could not be sent: %1</source>
        <translation>无法发送通知邮件: %1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s): %1</source>
        <translation>通知邮件已发送，但 SMTP 服务器拒绝了以下收件人：%1</translation>
    </message>
</context>
<context>
    <name>ConfigurationAdvPage</name>
    <message>
        <source>Create RAID</source>
        <translation>创建 RAID</translation>
    </message>
    <message>
        <source>Delete RAID</source>
        <translation>删除 RAID</translation>
    </message>
    <message>
        <source>You could NOT delete these RAIDs together since they have different passwords.
Please delete them one by one.</source>
        <translation>这些 RAID 的密码不同，无法一起删除。
请逐个删除。</translation>
    </message>
    <message>
        <source>Too many disks are selected for building RAID 1. Please exactly select 2 disks for building RAID 1.</source>
        <translation>为构建 RAID 1 选择的磁盘过多。构建 RAID 1 请恰好选择 2 个磁盘。</translation>
    </message>
    <message>
        <source>Please choose at least 4 disks for Raid 10 and the number of the disks should be a multiple of two.</source>
        <translation>RAID 10 请至少选择 4 个磁盘，且磁盘数量应为 2 的倍数。</translation>
    </message>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>请在进行 RAID 配置之前输入新建 RAID 的密码。</translation>
    </message>
    <message>
        <source>Specifying a RAID configuration will result in the volumes on the specified disks being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>指定 RAID 配置将删除所选磁盘上的卷，数据将会丢失。
是否继续？</translation>
    </message>
    <message>
        <source>No RAID is selected for removal.</source>
        <translation>未选择要删除的 RAID。</translation>
    </message>
    <message>
        <source>RAID &quot;%1&quot; has no disk left that holds it, so it cannot be deleted here.</source>
        <translation>已没有磁盘承载 RAID“%1”，因此无法在此删除。</translation>
    </message>
    <message>
        <source>Deleteing RAID will result in the specified volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>删除 RAID 将删除所选的卷，数据将会丢失。
是否继续？</translation>
    </message>
</context>
<context>
    <name>ConfigurationPage</name>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>执行 RAID 配置前，请输入新建 RAID 的密码。</translation>
    </message>
    <message>
        <source>The chosen RAID level cannot be built from the free disks of this controller.</source>
        <translation>无法用此控制器的空闲磁盘构建所选的 RAID 级别。</translation>
    </message>
    <message>
        <source>Specifying a basic RAID configuration will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>指定基本 RAID 配置将删除之前的所有卷，数据将丢失。
是否继续？</translation>
    </message>
    <message>
        <source>Selecting &lt;DELETE ALL RAID(s)&gt; will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>选择 &lt;删除所有 RAID&gt; 将删除之前的所有卷，数据将丢失。
是否继续？</translation>
    </message>
    <message>
        <source>Detect no RAID!</source>
        <translation>未检测到 RAID！</translation>
    </message>
</context>
<context>
    <name>EmailPage</name>
    <message>
        <source>RAID in broken mode</source>
        <translation>RAID 处于损坏模式</translation>
    </message>
    <message>
        <source>Rebuilding process fails</source>
        <translation>重建过程失败</translation>
    </message>
    <message>
        <source>Data Read/write fails</source>
        <translation>数据读写失败</translation>
    </message>
    <message>
        <source>RAID in degrade mode</source>
        <translation>RAID 处于降级模式</translation>
    </message>
    <message>
        <source>The temperature is abnormal</source>
        <translation>温度异常</translation>
    </message>
    <message>
        <source>The voltage is abnormal</source>
        <translation>电压异常</translation>
    </message>
    <message>
        <source>The fan speed is abnormal</source>
        <translation>风扇转速异常</translation>
    </message>
    <message>
        <source>Disk unplugged</source>
        <translation>磁盘拔出</translation>
    </message>
    <message>
        <source>A RAID is deleted</source>
        <translation>RAID 被删除</translation>
    </message>
    <message>
        <source>Disk Inserted</source>
        <translation>磁盘插入</translation>
    </message>
    <message>
        <source>Rebuilding process finishes</source>
        <translation>重建过程完成</translation>
    </message>
    <message>
        <source>A new RAID is created</source>
        <translation>新 RAID 已创建</translation>
    </message>
    <message>
        <source>SMTP Server Name:</source>
        <translation>SMTP 服务器名称:</translation>
    </message>
    <message>
        <source>Please enter the name of your mail server, such as &apos;smtp.example.com&apos;.</source>
        <translation>请输入邮件服务器的名称,例如 &apos;smtp.example.com&apos;。</translation>
    </message>
    <message>
        <source>SMTP Server Port:</source>
        <translation>SMTP 服务器端口:</translation>
    </message>
    <message>
        <source>Please enter your mail server port number, normally it is &apos;25&apos;.</source>
        <translation>请输入邮件服务器的端口号,通常为 &apos;25&apos;。</translation>
    </message>
    <message>
        <source>Sender E-mail:</source>
        <translation>发件人邮箱:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s e-mail address, such as &apos;raid@example.com&apos;.</source>
        <translation>请输入发件人的电子邮件地址,例如 &apos;raid@example.com&apos;。</translation>
    </message>
    <message>
        <source>Sender Username:</source>
        <translation>发件人用户名:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s username, such as &apos;tester&apos;.</source>
        <translation>请输入发件人的用户名,例如 &apos;tester&apos;。</translation>
    </message>
    <message>
        <source>Sender Password:</source>
        <translation>发件人密码:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s password. The password will be authenticated by the specified mail server when sending mail.</source>
        <translation>请输入发件人的密码。发送邮件时,指定的邮件服务器将验证该密码。</translation>
    </message>
    <message>
        <source>Recipient E-mail(s):</source>
        <translation>收件人邮箱:</translation>
    </message>
    <message>
        <source>Please enter the recipients&apos; e-mail addresses. Multiple recipients&apos; e-mail addresses are separated by &apos;;&apos;.</source>
        <translation>请输入收件人的电子邮件地址。多个收件人的地址以 &apos;;&apos; 分隔。</translation>
    </message>
    <message>
        <source>Select event(s) for notification:</source>
        <translation>选择要通知的事件:</translation>
    </message>
    <message>
        <source>Select all events</source>
        <translation>选择所有事件</translation>
    </message>
    <message>
        <source>Clear all events</source>
        <translation>清除所有事件</translation>
    </message>
    <message>
        <source>Send Mail &amp;Test</source>
        <translation>发送测试邮件(&amp;T)</translation>
    </message>
    <message>
        <source>Send a mail to the specified recipient(s) for testing...</source>
        <translation>向指定的收件人发送测试邮件...</translation>
    </message>
    <message>
        <source>&amp;Load From Profile</source>
        <translation>从配置文件载入(&amp;L)</translation>
    </message>
    <message>
        <source>Load the mail settings from a profile...</source>
        <translation>从配置文件载入邮件设置...</translation>
    </message>
    <message>
        <source>&amp;Save To Profile</source>
        <translation>保存到配置文件(&amp;S)</translation>
    </message>
    <message>
        <source>Save the mail settings to a profile...</source>
        <translation>将邮件设置保存到配置文件...</translation>
    </message>
    <message>
        <source>Apply the specified e-mail notification settings and event settings...</source>
        <translation>应用指定的邮件通知设置和事件设置...</translation>
    </message>
    <message>
        <source>Cancel the specified e-mail notification settings and event settings...</source>
        <translation>取消指定的邮件通知设置和事件设置...</translation>
    </message>
    <message>
        <source>Fail to open the profile!</source>
        <translation>无法打开配置文件!</translation>
    </message>
    <message>
        <source>The stored password could not be read here (it was saved by another installation or is damaged). Please enter the password again.</source>
        <translation>无法读取已保存的密码(它由其他安装保存或已损坏)。请重新输入密码。</translation>
    </message>
    <message>
        <source>Fail to write the profile!</source>
        <translation>无法写入配置文件!</translation>
    </message>
    <message>
        <source>The SMTP server name is empty. Please enter the SMTP server name.</source>
        <translation>SMTP 服务器名称为空。请输入 SMTP 服务器名称。</translation>
    </message>
    <message>
        <source>The SMTP server port number is empty. Please enter the SMTP port number.</source>
        <translation>SMTP 服务器端口号为空。请输入 SMTP 端口号。</translation>
    </message>
    <message>
        <source>The sender is empty. Please enter the sender.</source>
        <translation>发件人为空。请输入发件人。</translation>
    </message>
    <message>
        <source>The recipient is empty. Please enter the recipient(s).</source>
        <translation>收件人为空。请输入收件人。</translation>
    </message>
    <message>
        <source>The SMTP server port number must be a whole number from 1 to 65535.</source>
        <translation>SMTP 服务器端口号必须是 1 到 65535 之间的整数。</translation>
    </message>
    <message>
        <source>It has sent a test mail to the specified recipient(s) already.</source>
        <translation>已向指定的收件人发送测试邮件。</translation>
    </message>
    <message>
        <source>The test mail could not be sent:

%1</source>
        <translation>无法发送测试邮件:

%1</translation>
    </message>
    <message>
        <source>Load the mail settings from the profile</source>
        <translation>从配置文件载入邮件设置</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Save the mail settings to the profile</source>
        <translation>将邮件设置保存到配置文件</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; already exists.
Do you want to replace it?</source>
        <translation>配置文件 &quot;%1&quot; 已存在。
是否替换?</translation>
    </message>
    <message>
        <source>Apply the email notification and event settings successfully.</source>
        <translation>已成功应用邮件通知和事件设置。</translation>
    </message>
    <message>
        <source>The settings are in force until the program ends, but they could not be saved.</source>
        <translation>这些设置在程序结束前有效,但无法保存。</translation>
    </message>
    <message>
        <source>The test mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>测试邮件已发送，但 SMTP 服务器拒绝了以下收件人：

%1</translation>
    </message>
    <message>
        <source>The stored password could not be read: %1</source>
        <translation>无法读取保存的密码：%1</translation>
    </message>
    <message>
        <source>The mail password cannot be protected: %1</source>
        <translation>无法保护邮件密码：%1</translation>
    </message>
</context>
<context>
    <name>EventLogPage</name>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Issued Module</source>
        <translation>发生模块</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>&amp;Save To File</source>
        <translation>保存到文件(&amp;S)</translation>
    </message>
    <message>
        <source>Save the event logs to a file...</source>
        <translation>将事件日志保存到文件...</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>清除(&amp;C)</translation>
    </message>
    <message>
        <source>Clear all the event logs...</source>
        <translation>清除所有事件日志...</translation>
    </message>
    <message>
        <source>No event logs!</source>
        <translation>没有事件日志!</translation>
    </message>
    <message>
        <source>Save the event logs to a file</source>
        <translation>将事件日志保存到文件</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>日志文件</translation>
    </message>
    <message>
        <source>Fail to save the event logs!</source>
        <translation>无法保存事件日志!</translation>
    </message>
    <message>
        <source>Pressing &lt;Clear&gt; button will result in all previous event logs being deleted permanently.
Do you want to continue it?</source>
        <translation>按下 &lt;清除&gt; 按钮将永久删除以前的所有事件日志。
是否继续?</translation>
    </message>
    <message>
        <source>Fail to delete the event log file!

%1</source>
        <translation>无法删除事件日志文件!

%1</translation>
    </message>
</context>
<context>
    <name>FirmwarePage</name>
    <message>
        <source>Incorrect header id! Fail to update the firmware!</source>
        <translation>头部标识不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect product id! Fail to update the firmware!</source>
        <translation>产品标识不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect chip version! Fail to update the firmware!</source>
        <translation>芯片版本不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect binary format! Fail to update the firmware!</source>
        <translation>二进制格式不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect product name! Fail to update the firmware!</source>
        <translation>产品名称不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect manufacturer name! Fail to update the firmware!</source>
        <translation>制造商名称不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect file checksum! Fail to update the firmware!</source>
        <translation>文件校验和不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect interface! Fail to update the firmware!</source>
        <translation>接口不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect commands! Fail to update the firmware!</source>
        <translation>命令不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Fail to erase the flash!</source>
        <translation>擦除闪存失败！</translation>
    </message>
    <message>
        <source>Fail to read the flash!</source>
        <translation>读取闪存失败！</translation>
    </message>
    <message>
        <source>Fail to write the flash!</source>
        <translation>写入闪存失败！</translation>
    </message>
    <message>
        <source>Incorrect RAID IC type! Fail to update the flash!</source>
        <translation>RAID 芯片类型不正确！闪存更新失败！</translation>
    </message>
    <message>
        <source>Fail to verify the flash!</source>
        <translation>校验闪存失败！</translation>
    </message>
    <message>
        <source>Incorrect chip id! Fail to update the firmware!</source>
        <translation>芯片标识不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Incorrect vendor id! Fail to update the firmware!</source>
        <translation>厂商标识不正确！固件更新失败！</translation>
    </message>
    <message>
        <source>Fail to open the firmware file!</source>
        <translation>打开固件文件失败！</translation>
    </message>
    <message>
        <source>Fail to read the firmware file!</source>
        <translation>读取固件文件失败！</translation>
    </message>
    <message>
        <source>The controller has changed since the update was started! Nothing was written to the flash.</source>
        <translation>自更新开始后控制器已改变！闪存中未写入任何内容。</translation>
    </message>
    <message>
        <source>Update the firmware successfully! Please shutdown the system and then restart it to take effect!</source>
        <translation>固件更新成功！请关闭系统后重新启动以使其生效！</translation>
    </message>
    <message>
        <source>Unknown error! Fail to update the firmware!</source>
        <translation>未知错误！固件更新失败！</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>Please update the firmware again!</source>
        <translation>请重新更新固件！</translation>
    </message>
    <message>
        <source>Please don&apos;t restart the system unless you update the firmware successfully!</source>
        <translation>固件更新成功之前请勿重新启动系统！</translation>
    </message>
    <message>
        <source>Select Firmware:</source>
        <translation>选择固件：</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>浏览(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>更新(&amp;U)</translation>
    </message>
    <message>
        <source>No Firmware Information</source>
        <translation>没有固件信息</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>产品名称</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>制造商</translation>
    </message>
    <message>
        <source>Flash Number</source>
        <translation>闪存数量</translation>
    </message>
    <message>
        <source>Select firmware file</source>
        <translation>选择固件文件</translation>
    </message>
    <message>
        <source>binary file</source>
        <translation>二进制文件</translation>
    </message>
    <message>
        <source>This controller has no firmware flash that can be updated.</source>
        <translation>此控制器没有可以更新的固件闪存。</translation>
    </message>
    <message>
        <source>The previous firmware update has not finished yet.
Please do it again when the previous firmware update has finished.</source>
        <translation>上一次固件更新尚未完成。
请在上一次固件更新完成后再执行。</translation>
    </message>
    <message>
        <source>No firmware file is selected. Please select a firmware file for update.</source>
        <translation>未选择固件文件。请选择要更新的固件文件。</translation>
    </message>
    <message>
        <source>The firmware file has a wrong size! A firmware image holds %1 to %2 bytes.</source>
        <translation>固件文件大小不正确！固件映像应为 %1 到 %2 字节。</translation>
    </message>
    <message>
        <source>The product name in the specified firmware binary file is mismatched with the controller firmware.
Do you want to continue it?</source>
        <translation>指定的固件二进制文件中的产品名称与控制器固件不匹配。
是否继续？</translation>
    </message>
</context>
<context>
    <name>KirsaRaidMgrDlg</name>
    <message>
        <source>Minimize window</source>
        <translation>最小化窗口</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>关闭窗口</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Turn off the buzzer</source>
        <translation>关闭蜂鸣器</translation>
    </message>
    <message>
        <source>Basic mode</source>
        <translation>基本模式</translation>
    </message>
    <message>
        <source>Advanced mode</source>
        <translation>高级模式</translation>
    </message>
    <message>
        <source>A firmware update or a RAID configuration is running.
Please quit when it has finished.</source>
        <translation>正在更新固件或配置 RAID。
请在完成后再退出。</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open window</source>
        <translation>打开窗口(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Close window</source>
        <translation>关闭窗口(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>The notification mail could not be sent:

%1</source>
        <translation>无法发送通知邮件:

%1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>通知邮件已发送，但 SMTP 服务器拒绝了以下收件人：

%1</translation>
    </message>
    <message>
        <source>The event log %1 cannot be written: %2

Events are listed on the event log page until the program ends, but they are not kept.</source>
        <translation>无法写入事件日志 %1：%2

在程序结束前，事件会列在事件日志页面中，但不会被保存。</translation>
    </message>
</context>
<context>
    <name>MailPassword</name>
    <message>
        <source>the encryption library did not start</source>
        <translation>加密库未能启动</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>cannot write the key file %1</source>
        <translation>无法写入密钥文件 %1</translation>
    </message>
    <message>
        <source>cannot read the key file %1: %2</source>
        <translation>无法读取密钥文件 %1：%2</translation>
    </message>
    <message>
        <source>the key file %1 belongs to another user, so it is not used; remove it to have a new key made</source>
        <translation>密钥文件 %1 属于其他用户，因此不予使用；删除它即可生成新的密钥</translation>
    </message>
    <message>
        <source>cannot make the key file %1 private: %2</source>
        <translation>无法将密钥文件 %1 设为仅本人可用：%2</translation>
    </message>
    <message>
        <source>the key file %1 is damaged</source>
        <translation>密钥文件 %1 已损坏</translation>
    </message>
</context>
<context>
    <name>ProgressMessage</name>
    <message>
        <source>Doing RAID Configuration need some time. Please wait...</source>
        <translation>RAID 配置需要一些时间，请稍候...</translation>
    </message>
    <message>
        <source>RAID Configuration fail! Please retry it.</source>
        <translation>RAID 配置失败！请重试。</translation>
    </message>
    <message>
        <source>RAID Configuration is NOT done successfully! The configuration might work properly if you restart the RAID device manually and reboot the system.
Do you want to reboot the system now?</source>
        <translation>RAID 配置未能成功完成！手动重新启动 RAID 设备并重新启动系统后，配置可能会正常生效。
是否立即重新启动系统？</translation>
    </message>
    <message>
        <source>The system could not be restarted: %1
Please restart it yourself.</source>
        <translation>无法重新启动系统：%1
请手动重新启动。</translation>
    </message>
</context>
<context>
    <name>RaidDiskPage</name>
    <message>
        <source>Model Name</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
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
        <translation>RAID 级别</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Plugged Member(s)</source>
        <translation>已插入的成员</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Press this button to identify the disk.</source>
        <translation>按此按钮识别磁盘。</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Please press this item to browse the advanced information.</source>
        <translation>请按此项浏览高级信息。</translation>
    </message>
    <message>
        <source>Controller Information</source>
        <translation>控制器信息</translation>
    </message>
    <message>
        <source>Press this button to identify the controller.</source>
        <translation>按此按钮识别控制器。</translation>
    </message>
    <message>
        <source>RAID Information</source>
        <translation>RAID 信息</translation>
    </message>
    <message>
        <source>Press this button to identify the RAID disk(s).</source>
        <translation>按此按钮识别 RAID 磁盘。</translation>
    </message>
    <message>
        <source>Disk Information</source>
        <translation>磁盘信息</translation>
    </message>
    <message>
        <source>No disks or RAID could be identified!</source>
        <translation>没有可识别的磁盘或 RAID！</translation>
    </message>
    <message>
        <source>No disks or RAID!</source>
        <translation>没有磁盘或 RAID！</translation>
    </message>
</context>
<context>
    <name>RaidRequest</name>
    <message>
        <source>This RAID level cannot be built from %1 disk(s).</source>
        <translation>无法用 %1 个磁盘构建此 RAID 级别。</translation>
    </message>
    <message>
        <source>The new RAID would have no capacity.</source>
        <translation>新 RAID 的容量将为 0。</translation>
    </message>
    <message>
        <source>A member area of the new RAID is empty.</source>
        <translation>新 RAID 的某个成员区域为空。</translation>
    </message>
    <message>
        <source>Two members of the new RAID lie on Disk %1.</source>
        <translation>新 RAID 的两个成员位于磁盘 %1 上。</translation>
    </message>
    <message>
        <source>A member of the new RAID names no disk.</source>
        <translation>新 RAID 的某个成员未指向任何磁盘。</translation>
    </message>
    <message>
        <source>The area planned on Disk %1 is not free: it lies outside the disk or over an area in use.</source>
        <translation>磁盘 %1 上计划的区域不空闲：它超出磁盘范围或与使用中的区域重叠。</translation>
    </message>
    <message>
        <source>The controller lists more than five disks for one RAID. Nothing was deleted; please check the disks and delete the RAIDs one by one.</source>
        <translation>控制器为一个 RAID 列出了超过五个磁盘。未删除任何内容；请检查磁盘并逐个删除 RAID。</translation>
    </message>
    <message>
        <source>The controller data changed while you were asked. Nothing was sent; please check the page and apply again.</source>
        <translation>在询问期间控制器数据已更改。未发送任何内容；请检查页面后重新应用。</translation>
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
        <translation>属性名称</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>当前值</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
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
        <translation>未指定收件人地址。</translation>
    </message>
    <message>
        <source>The SMTP server sent an oversized reply.</source>
        <translation>SMTP 服务器返回的应答过长。</translation>
    </message>
    <message>
        <source>The SMTP server accepted none of the recipients:

</source>
        <translation>SMTP 服务器拒绝了所有收件人：

</translation>
    </message>
    <message>
        <source>The SMTP server offers no encrypted connection, so the password was not sent.</source>
        <translation>SMTP 服务器不提供加密连接，因此未发送密码。</translation>
    </message>
    <message>
        <source>The SMTP server closed the connection.</source>
        <translation>SMTP 服务器关闭了连接。</translation>
    </message>
    <message>
        <source>The secure connection to the SMTP server failed: %1</source>
        <translation>与 SMTP 服务器的安全连接失败：%1</translation>
    </message>
    <message>
        <source>Cannot reach the SMTP server %1: %2</source>
        <translation>无法连接到 SMTP 服务器 %1：%2</translation>
    </message>
    <message>
        <source>The SMTP server did not answer within %1 seconds.</source>
        <translation>SMTP 服务器在 %1 秒内没有响应。</translation>
    </message>
    <message>
        <source>Unexpected reply from SMTP server:

</source>
        <translation>SMTP 服务器返回了意外的应答：

</translation>
    </message>
</context>
<context>
    <name>SystemInfoWindow</name>
    <message>
        <source>No System Information</source>
        <translation>无系统信息</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Fan Speed</source>
        <translation>风扇转速</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
</context>
</TS>
