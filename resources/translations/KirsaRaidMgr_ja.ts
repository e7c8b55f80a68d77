<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CKirsaRaidAPI</name>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK button</source>
        <translation>OK ボタン</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>ディスク</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>Unused</source>
        <translation>未使用</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>構成</translation>
    </message>
    <message>
        <source>RAID and Disk Information</source>
        <translation>RAID とディスクの情報</translation>
    </message>
    <message>
        <source>Event Log Viewer</source>
        <translation>イベントログ ビューアー</translation>
    </message>
    <message>
        <source>Basic RAID Configuration</source>
        <translation>基本 RAID 構成</translation>
    </message>
    <message>
        <source>SMART Information</source>
        <translation>SMART 情報</translation>
    </message>
    <message>
        <source>Email Notification and Event Settings</source>
        <translation>メール通知とイベントの設定</translation>
    </message>
    <message>
        <source>Advanced RAID Configuration</source>
        <translation>詳細 RAID 構成</translation>
    </message>
    <message>
        <source>Firmware Information</source>
        <translation>ファームウェア情報</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>システム情報</translation>
    </message>
    <message>
        <source>No Controller</source>
        <translation>コントローラーがありません</translation>
    </message>
    <message>
        <source>Configure RAID</source>
        <translation>RAID を構成</translation>
    </message>
    <message>
        <source>Support Password</source>
        <translation>パスワードを使用</translation>
    </message>
    <message>
        <source>New Volume</source>
        <translation>新しいボリューム</translation>
    </message>
    <message>
        <source>No RAID!</source>
        <translation>RAID がありません!</translation>
    </message>
    <message>
        <source>Spare</source>
        <translation>スペア</translation>
    </message>
    <message>
        <source>One button Backup Settings</source>
        <translation>ワンボタン バックアップの設定</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>不良</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>コピー元</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>コピー先</translation>
    </message>
    <message>
        <source>RAID Settings</source>
        <translation>RAID の設定</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>適用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Apply the specified RAID configuration...</source>
        <translation>指定した RAID 構成を適用します...</translation>
    </message>
    <message>
        <source>Cancel the specified RAID configuration...</source>
        <translation>指定した RAID 構成を取り消します...</translation>
    </message>
    <message>
        <source>The previous RAID Configuration has not finished yet.
Please do it again when the previous RAID Configuration has finished.</source>
        <translation>前回の RAID 構成がまだ完了していません。
前回の構成が完了してから、もう一度実行してください。</translation>
    </message>
    <message>
        <source>The deleted RAID(s) have the password.
You could NOT uncheck it and should enter the password.</source>
        <translation>削除する RAID にはパスワードが設定されています。
チェックを外すことはできません。パスワードを入力してください。</translation>
    </message>
    <message>
        <source>Please enter the following characters for the password.</source>
        <translation>パスワードには次の文字を使用してください。</translation>
    </message>
    <message>
        <source>Please enter the password of the deleted RAID(s) before doing the RAID configuration.</source>
        <translation>RAID を構成する前に、削除する RAID のパスワードを入力してください。</translation>
    </message>
    <message>
        <source>The password is wrong. Please enter the correct password for the deleted RAID(s).</source>
        <translation>パスワードが正しくありません。削除する RAID の正しいパスワードを入力してください。</translation>
    </message>
    <message>
        <source>The password is too long. Please enter at most 8 characters for the password.</source>
        <translation>パスワードが長すぎます。8 文字以内で入力してください。</translation>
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
        <translation>すべての RAID を削除</translation>
    </message>
    <message>
        <source>Broken</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>Degraded</source>
        <translation>縮退</translation>
    </message>
    <message>
        <source>Rebuilding</source>
        <translation>再構築中</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Expansion</source>
        <translation>拡張</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>バックアップ</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Raid Name</source>
        <translation>RAID 名</translation>
    </message>
    <message>
        <source>Raid Level</source>
        <translation>RAID レベル</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>容量</translation>
    </message>
    <message>
        <source>Disk No.</source>
        <translation>ディスク番号</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>A member disk is plugged in.</source>
        <translation>メンバー ディスクが接続されました。</translation>
    </message>
    <message>
        <source>A member disk is unplugged.</source>
        <translation>メンバー ディスクが取り外されました。</translation>
    </message>
    <message>
        <source>The disk is plugged in.</source>
        <translation>ディスクが接続されました。</translation>
    </message>
    <message>
        <source>The disk is unplugged.</source>
        <translation>ディスクが取り外されました。</translation>
    </message>
    <message>
        <source> is in NORMAL state.</source>
        <translation> は正常な状態です。</translation>
    </message>
    <message>
        <source> is in DEGRADED state.</source>
        <translation> は縮退状態です。</translation>
    </message>
    <message>
        <source> is in BROKEN state.</source>
        <translation> は故障状態です。</translation>
    </message>
    <message>
        <source> is in REBUILDING state.</source>
        <translation> は再構築中です。</translation>
    </message>
    <message>
        <source> is in Backup state.</source>
        <translation> はバックアップ中です。</translation>
    </message>
    <message>
        <source> has been rebuilt successfully.</source>
        <translation> の再構築が完了しました。</translation>
    </message>
    <message>
        <source> is created.</source>
        <translation> が作成されました。</translation>
    </message>
    <message>
        <source> is deleted.</source>
        <translation> が削除されました。</translation>
    </message>
    <message>
        <source>The rebuilding process is suspended.</source>
        <translation>再構築が中断されました。</translation>
    </message>
    <message>
        <source>The voltage is abnormal.</source>
        <translation>電圧が異常です。</translation>
    </message>
    <message>
        <source>The fan speed is abnormal.</source>
        <translation>ファンの回転数が異常です。</translation>
    </message>
    <message>
        <source>The temperature is abnormal.</source>
        <translation>温度が異常です。</translation>
    </message>
    <message>
        <source>This disk has the following error(s):</source>
        <translation>このディスクには次のエラーがあります:</translation>
    </message>
    <message>
        <source>Access Disk Signature Error</source>
        <translation>ディスク シグネチャのアクセス エラー</translation>
    </message>
    <message>
        <source>Initialize RAID Info Sector Error</source>
        <translation>RAID 情報セクターの初期化エラー</translation>
    </message>
    <message>
        <source>PIO Read Error</source>
        <translation>PIO 読み取りエラー</translation>
    </message>
    <message>
        <source>PIO Write Error</source>
        <translation>PIO 書き込みエラー</translation>
    </message>
    <message>
        <source>Read Disk Log Error</source>
        <translation>ディスク ログの読み取りエラー</translation>
    </message>
    <message>
        <source>Read Disk SMART Info Error</source>
        <translation>ディスク SMART 情報の読み取りエラー</translation>
    </message>
    <message>
        <source>Disk Damage Error</source>
        <translation>ディスク損傷エラー</translation>
    </message>
    <message>
        <source>Bad Sector Error</source>
        <translation>不良セクター エラー</translation>
    </message>
    <message>
        <source>Page 0 is NULL Member</source>
        <translation>ページ 0 にメンバーがありません</translation>
    </message>
    <message>
        <source>Page 1 is NULL Member</source>
        <translation>ページ 1 にメンバーがありません</translation>
    </message>
    <message>
        <source>Page 0 Damage Error</source>
        <translation>ページ 0 の損傷エラー</translation>
    </message>
    <message>
        <source>Page 1 Damage Error</source>
        <translation>ページ 1 の損傷エラー</translation>
    </message>
    <message>
        <source>Access Page 0 RAID Info Sector Error</source>
        <translation>ページ 0 の RAID 情報セクターのアクセス エラー</translation>
    </message>
    <message>
        <source>Access Page 1 RAID Info Sector Error</source>
        <translation>ページ 1 の RAID 情報セクターのアクセス エラー</translation>
    </message>
    <message>
        <source>Raw Read Error Rate</source>
        <translation>リード エラー レート</translation>
    </message>
    <message>
        <source>Spin up Time</source>
        <translation>スピンアップ時間</translation>
    </message>
    <message>
        <source>Start/Stop Count</source>
        <translation>スタート/ストップ回数</translation>
    </message>
    <message>
        <source>Reallocated sectors Count</source>
        <translation>代替処理済みのセクター数</translation>
    </message>
    <message>
        <source>Seek Error Rate</source>
        <translation>シーク エラー レート</translation>
    </message>
    <message>
        <source>Power-On Hours</source>
        <translation>使用時間</translation>
    </message>
    <message>
        <source>Spin Retry Count</source>
        <translation>スピンアップ再試行回数</translation>
    </message>
    <message>
        <source>Device Power Cycle Count</source>
        <translation>電源投入回数</translation>
    </message>
    <message>
        <source>Airflow Temperature</source>
        <translation>吸気温度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Hardware ECC recovered</source>
        <translation>ハードウェア ECC 訂正</translation>
    </message>
    <message>
        <source>Current Pending Sector Count</source>
        <translation>代替処理保留中のセクター数</translation>
    </message>
    <message>
        <source>Uncorrectable Sector Count</source>
        <translation>回復不可能セクター数</translation>
    </message>
    <message>
        <source>UltraDMA CRC Error Count</source>
        <translation>UltraDMA CRC エラー数</translation>
    </message>
    <message>
        <source>Write Error Rate (Multi Zone Error Rate)</source>
        <translation>書き込みエラー レート (マルチゾーン エラー レート)</translation>
    </message>
    <message>
        <source>Data Address Mark Errors</source>
        <translation>データ アドレス マーク エラー</translation>
    </message>
    <message>
        <source>The notification mail could not be sent: %1</source>
        <translation>通知メールを送信できませんでした: %1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s): %1</source>
        <translation>通知メールは送信されましたが、SMTP サーバーは次の宛先を拒否しました: %1</translation>
    </message>
</context>
<context>
    <name>ConfigurationAdvPage</name>
    <message>
        <source>Create RAID</source>
        <translation>RAID の作成</translation>
    </message>
    <message>
        <source>Delete RAID</source>
        <translation>RAID の削除</translation>
    </message>
    <message>
        <source>You could NOT delete these RAIDs together since they have different passwords.
Please delete them one by one.</source>
        <translation>これらの RAID はパスワードが異なるため、まとめて削除できません。
1 つずつ削除してください。</translation>
    </message>
    <message>
        <source>Too many disks are selected for building RAID 1. Please exactly select 2 disks for building RAID 1.</source>
        <translation>RAID 1 の構築に選択されたディスクが多すぎます。RAID 1 にはディスクをちょうど 2 台選択してください。</translation>
    </message>
    <message>
        <source>Please choose at least 4 disks for Raid 10 and the number of the disks should be a multiple of two.</source>
        <translation>RAID 10 には 4 台以上のディスクを選択し、台数は 2 の倍数にしてください。</translation>
    </message>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>RAID 構成を行う前に、新しく作成する RAID のパスワードを入力してください。</translation>
    </message>
    <message>
        <source>Specifying a RAID configuration will result in the volumes on the specified disks being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>RAID 構成を指定すると、指定したディスク上のボリュームが削除され、データは失われます。
続行しますか?</translation>
    </message>
    <message>
        <source>No RAID is selected for removal.</source>
        <translation>削除する RAID が選択されていません。</translation>
    </message>
    <message>
        <source>RAID &quot;%1&quot; has no disk left that holds it, so it cannot be deleted here.</source>
        <translation>RAID「%1」を保持するディスクが残っていないため、ここでは削除できません。</translation>
    </message>
    <message>
        <source>Deleteing RAID will result in the specified volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>RAID を削除すると、指定したボリュームが削除され、データは失われます。
続行しますか?</translation>
    </message>
</context>
<context>
    <name>ConfigurationPage</name>
    <message>
        <source>Please enter the password for this newly created RAID before doing the RAID configuration.</source>
        <translation>RAID 構成を実行する前に、新しく作成する RAID のパスワードを入力してください。</translation>
    </message>
    <message>
        <source>The chosen RAID level cannot be built from the free disks of this controller.</source>
        <translation>選択した RAID レベルは、このコントローラの空きディスクでは構築できません。</translation>
    </message>
    <message>
        <source>Specifying a basic RAID configuration will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>基本 RAID 構成を指定すると、これまでのボリュームはすべて削除され、データは失われます。
続行しますか?</translation>
    </message>
    <message>
        <source>Selecting &lt;DELETE ALL RAID(s)&gt; will result in all previous volumes being deleted and the data will be lost.
Do you want to continue it?</source>
        <translation>&lt;すべての RAID を削除&gt; を選択すると、これまでのボリュームはすべて削除され、データは失われます。
続行しますか?</translation>
    </message>
    <message>
        <source>Detect no RAID!</source>
        <translation>RAID が見つかりません!</translation>
    </message>
</context>
<context>
    <name>EmailPage</name>
    <message>
        <source>RAID in broken mode</source>
        <translation>RAID の故障</translation>
    </message>
    <message>
        <source>Rebuilding process fails</source>
        <translation>再構築の失敗</translation>
    </message>
    <message>
        <source>Data Read/write fails</source>
        <translation>データの読み書きの失敗</translation>
    </message>
    <message>
        <source>RAID in degrade mode</source>
        <translation>RAID の縮退</translation>
    </message>
    <message>
        <source>The temperature is abnormal</source>
        <translation>温度の異常</translation>
    </message>
    <message>
        <source>The voltage is abnormal</source>
        <translation>電圧の異常</translation>
    </message>
    <message>
        <source>The fan speed is abnormal</source>
        <translation>ファン回転数の異常</translation>
    </message>
    <message>
        <source>Disk unplugged</source>
        <translation>ディスクの取り外し</translation>
    </message>
    <message>
        <source>A RAID is deleted</source>
        <translation>RAID の削除</translation>
    </message>
    <message>
        <source>Disk Inserted</source>
        <translation>ディスクの接続</translation>
    </message>
    <message>
        <source>Rebuilding process finishes</source>
        <translation>再構築の完了</translation>
    </message>
    <message>
        <source>A new RAID is created</source>
        <translation>新しい RAID の作成</translation>
    </message>
    <message>
        <source>SMTP Server Name:</source>
        <translation>SMTP サーバー名:</translation>
    </message>
    <message>
        <source>Please enter the name of your mail server, such as &apos;smtp.example.com&apos;.</source>
        <translation>メールサーバーの名前を入力してください (例: &apos;smtp.example.com&apos;)。</translation>
    </message>
    <message>
        <source>SMTP Server Port:</source>
        <translation>SMTP サーバーポート:</translation>
    </message>
    <message>
        <source>Please enter your mail server port number, normally it is &apos;25&apos;.</source>
        <translation>メールサーバーのポート番号を入力してください。通常は &apos;25&apos; です。</translation>
    </message>
    <message>
        <source>Sender E-mail:</source>
        <translation>送信者のメール:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s e-mail address, such as &apos;raid@example.com&apos;.</source>
        <translation>送信者のメールアドレスを入力してください (例: &apos;raid@example.com&apos;)。</translation>
    </message>
    <message>
        <source>Sender Username:</source>
        <translation>送信者のユーザー名:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s username, such as &apos;tester&apos;.</source>
        <translation>送信者のユーザー名を入力してください (例: &apos;tester&apos;)。</translation>
    </message>
    <message>
        <source>Sender Password:</source>
        <translation>送信者のパスワード:</translation>
    </message>
    <message>
        <source>Please enter the sender&apos;s password. The password will be authenticated by the specified mail server when sending mail.</source>
        <translation>送信者のパスワードを入力してください。パスワードはメール送信時に指定したメールサーバーで認証されます。</translation>
    </message>
    <message>
        <source>Recipient E-mail(s):</source>
        <translation>受信者のメール:</translation>
    </message>
    <message>
        <source>Please enter the recipients&apos; e-mail addresses. Multiple recipients&apos; e-mail addresses are separated by &apos;;&apos;.</source>
        <translation>受信者のメールアドレスを入力してください。複数のアドレスは &apos;;&apos; で区切ります。</translation>
    </message>
    <message>
        <source>Select event(s) for notification:</source>
        <translation>通知するイベントを選択:</translation>
    </message>
    <message>
        <source>Select all events</source>
        <translation>すべてのイベントを選択</translation>
    </message>
    <message>
        <source>Clear all events</source>
        <translation>すべてのイベントの選択を解除</translation>
    </message>
    <message>
        <source>Send Mail &amp;Test</source>
        <translation>テストメール送信(&amp;T)</translation>
    </message>
    <message>
        <source>Send a mail to the specified recipient(s) for testing...</source>
        <translation>指定した受信者にテストメールを送信します...</translation>
    </message>
    <message>
        <source>&amp;Load From Profile</source>
        <translation>プロファイルから読み込み(&amp;L)</translation>
    </message>
    <message>
        <source>Load the mail settings from a profile...</source>
        <translation>プロファイルからメール設定を読み込みます...</translation>
    </message>
    <message>
        <source>&amp;Save To Profile</source>
        <translation>プロファイルに保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save the mail settings to a profile...</source>
        <translation>メール設定をプロファイルに保存します...</translation>
    </message>
    <message>
        <source>Apply the specified e-mail notification settings and event settings...</source>
        <translation>指定したメール通知とイベントの設定を適用します...</translation>
    </message>
    <message>
        <source>Cancel the specified e-mail notification settings and event settings...</source>
        <translation>指定したメール通知とイベントの設定を取り消します...</translation>
    </message>
    <message>
        <source>Fail to open the profile!</source>
        <translation>プロファイルを開けませんでした!</translation>
    </message>
    <message>
        <source>The stored password could not be read here (it was saved by another installation or is damaged). Please enter the password again.</source>
        <translation>保存されたパスワードを読み取れませんでした (別の環境で保存されたか、破損しています)。パスワードをもう一度入力してください。</translation>
    </message>
    <message>
        <source>Fail to write the profile!</source>
        <translation>プロファイルを書き込めませんでした!</translation>
    </message>
    <message>
        <source>The SMTP server name is empty. Please enter the SMTP server name.</source>
        <translation>SMTP サーバー名が空です。SMTP サーバー名を入力してください。</translation>
    </message>
    <message>
        <source>The SMTP server port number is empty. Please enter the SMTP port number.</source>
        <translation>SMTP サーバーのポート番号が空です。SMTP ポート番号を入力してください。</translation>
    </message>
    <message>
        <source>The sender is empty. Please enter the sender.</source>
        <translation>送信者が空です。送信者を入力してください。</translation>
    </message>
    <message>
        <source>The recipient is empty. Please enter the recipient(s).</source>
        <translation>受信者が空です。受信者を入力してください。</translation>
    </message>
    <message>
        <source>The SMTP server port number must be a whole number from 1 to 65535.</source>
        <translation>SMTP サーバーのポート番号は 1 から 65535 までの整数にしてください。</translation>
    </message>
    <message>
        <source>It has sent a test mail to the specified recipient(s) already.</source>
        <translation>指定した受信者にテストメールを送信しました。</translation>
    </message>
    <message>
        <source>The test mail could not be sent:

%1</source>
        <translation>テストメールを送信できませんでした:

%1</translation>
    </message>
    <message>
        <source>Load the mail settings from the profile</source>
        <translation>プロファイルからメール設定を読み込む</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Save the mail settings to the profile</source>
        <translation>メール設定をプロファイルに保存</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; already exists.
Do you want to replace it?</source>
        <translation>プロファイル &quot;%1&quot; は既に存在します。
置き換えますか?</translation>
    </message>
    <message>
        <source>Apply the email notification and event settings successfully.</source>
        <translation>メール通知とイベントの設定を適用しました。</translation>
    </message>
    <message>
        <source>The settings are in force until the program ends, but they could not be saved.</source>
        <translation>設定はプログラムの終了まで有効ですが、保存できませんでした。</translation>
    </message>
    <message>
        <source>The test mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>テストメールは送信されましたが、SMTP サーバーは次の宛先を拒否しました:

%1</translation>
    </message>
    <message>
        <source>The stored password could not be read: %1</source>
        <translation>保存されたパスワードを読み取れませんでした: %1</translation>
    </message>
    <message>
        <source>The mail password cannot be protected: %1</source>
        <translation>メールのパスワードを保護できません: %1</translation>
    </message>
</context>
<context>
    <name>EventLogPage</name>
    <message>
        <source>No.</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Issued Module</source>
        <translation>発生モジュール</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>&amp;Save To File</source>
        <translation>ファイルに保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save the event logs to a file...</source>
        <translation>イベントログをファイルに保存します...</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>クリア(&amp;C)</translation>
    </message>
    <message>
        <source>Clear all the event logs...</source>
        <translation>すべてのイベントログを消去します...</translation>
    </message>
    <message>
        <source>No event logs!</source>
        <translation>イベントログがありません!</translation>
    </message>
    <message>
        <source>Save the event logs to a file</source>
        <translation>イベントログをファイルに保存</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>ログファイル</translation>
    </message>
    <message>
        <source>Fail to save the event logs!</source>
        <translation>イベントログを保存できませんでした!</translation>
    </message>
    <message>
        <source>Pressing &lt;Clear&gt; button will result in all previous event logs being deleted permanently.
Do you want to continue it?</source>
        <translation>&lt;クリア&gt; ボタンを押すと、これまでのイベントログはすべて完全に削除されます。
続行しますか?</translation>
    </message>
    <message>
        <source>Fail to delete the event log file!

%1</source>
        <translation>イベントログファイルを削除できませんでした!

%1</translation>
    </message>
</context>
<context>
    <name>FirmwarePage</name>
    <message>
        <source>Incorrect header id! Fail to update the firmware!</source>
        <translation>ヘッダー ID が正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect product id! Fail to update the firmware!</source>
        <translation>製品 ID が正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect chip version! Fail to update the firmware!</source>
        <translation>チップ バージョンが正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect binary format! Fail to update the firmware!</source>
        <translation>バイナリ形式が正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect product name! Fail to update the firmware!</source>
        <translation>製品名が正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect manufacturer name! Fail to update the firmware!</source>
        <translation>製造元名が正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect file checksum! Fail to update the firmware!</source>
        <translation>ファイルのチェックサムが正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect interface! Fail to update the firmware!</source>
        <translation>インターフェースが正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect commands! Fail to update the firmware!</source>
        <translation>コマンドが正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Fail to erase the flash!</source>
        <translation>フラッシュを消去できませんでした。</translation>
    </message>
    <message>
        <source>Fail to read the flash!</source>
        <translation>フラッシュを読み取れませんでした。</translation>
    </message>
    <message>
        <source>Fail to write the flash!</source>
        <translation>フラッシュに書き込めませんでした。</translation>
    </message>
    <message>
        <source>Incorrect RAID IC type! Fail to update the flash!</source>
        <translation>RAID IC の種類が正しくありません。フラッシュを更新できませんでした。</translation>
    </message>
    <message>
        <source>Fail to verify the flash!</source>
        <translation>フラッシュを検証できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect chip id! Fail to update the firmware!</source>
        <translation>チップ ID が正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Incorrect vendor id! Fail to update the firmware!</source>
        <translation>ベンダー ID が正しくありません。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Fail to open the firmware file!</source>
        <translation>ファームウェア ファイルを開けませんでした。</translation>
    </message>
    <message>
        <source>Fail to read the firmware file!</source>
        <translation>ファームウェア ファイルを読み取れませんでした。</translation>
    </message>
    <message>
        <source>The controller has changed since the update was started! Nothing was written to the flash.</source>
        <translation>更新の開始後にコントローラーが変わりました。フラッシュには何も書き込まれていません。</translation>
    </message>
    <message>
        <source>Update the firmware successfully! Please shutdown the system and then restart it to take effect!</source>
        <translation>ファームウェアを更新しました。反映させるには、システムをシャットダウンしてから再起動してください。</translation>
    </message>
    <message>
        <source>Unknown error! Fail to update the firmware!</source>
        <translation>不明なエラーです。ファームウェアを更新できませんでした。</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>ファームウェアの更新</translation>
    </message>
    <message>
        <source>Please update the firmware again!</source>
        <translation>もう一度ファームウェアを更新してください。</translation>
    </message>
    <message>
        <source>Please don&apos;t restart the system unless you update the firmware successfully!</source>
        <translation>ファームウェアの更新に成功するまでシステムを再起動しないでください。</translation>
    </message>
    <message>
        <source>Select Firmware:</source>
        <translation>ファームウェアの選択:</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>参照(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>更新(&amp;U)</translation>
    </message>
    <message>
        <source>No Firmware Information</source>
        <translation>ファームウェア情報がありません</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>製品名</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>ファームウェア バージョン</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>製造元</translation>
    </message>
    <message>
        <source>Flash Number</source>
        <translation>フラッシュ数</translation>
    </message>
    <message>
        <source>Select firmware file</source>
        <translation>ファームウェア ファイルの選択</translation>
    </message>
    <message>
        <source>binary file</source>
        <translation>バイナリ ファイル</translation>
    </message>
    <message>
        <source>This controller has no firmware flash that can be updated.</source>
        <translation>このコントローラーには更新できるファームウェア フラッシュがありません。</translation>
    </message>
    <message>
        <source>The previous firmware update has not finished yet.
Please do it again when the previous firmware update has finished.</source>
        <translation>前回のファームウェア更新がまだ終わっていません。
前回の更新が終わってからもう一度実行してください。</translation>
    </message>
    <message>
        <source>No firmware file is selected. Please select a firmware file for update.</source>
        <translation>ファームウェア ファイルが選択されていません。更新するファームウェア ファイルを選択してください。</translation>
    </message>
    <message>
        <source>The firmware file has a wrong size! A firmware image holds %1 to %2 bytes.</source>
        <translation>ファームウェア ファイルのサイズが正しくありません。ファームウェア イメージは %1 から %2 バイトです。</translation>
    </message>
    <message>
        <source>The product name in the specified firmware binary file is mismatched with the controller firmware.
Do you want to continue it?</source>
        <translation>指定したファームウェア バイナリ ファイルの製品名がコントローラーのファームウェアと一致しません。
続行しますか?</translation>
    </message>
</context>
<context>
    <name>KirsaRaidMgrDlg</name>
    <message>
        <source>Minimize window</source>
        <translation>ウィンドウを最小化</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>ウィンドウを閉じる</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Turn off the buzzer</source>
        <translation>ブザーを止める</translation>
    </message>
    <message>
        <source>Basic mode</source>
        <translation>基本モード</translation>
    </message>
    <message>
        <source>Advanced mode</source>
        <translation>詳細モード</translation>
    </message>
    <message>
        <source>A firmware update or a RAID configuration is running.
Please quit when it has finished.</source>
        <translation>ファームウェアの更新または RAID の構成を実行中です。
完了してから終了してください。</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>バージョン情報(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open window</source>
        <translation>ウィンドウを開く(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Close window</source>
        <translation>ウィンドウを閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>The notification mail could not be sent:

%1</source>
        <translation>通知メールを送信できませんでした:

%1</translation>
    </message>
    <message>
        <source>The notification mail was sent, but the SMTP server refused these recipient(s):

%1</source>
        <translation>通知メールは送信されましたが、SMTP サーバーは次の宛先を拒否しました:

%1</translation>
    </message>
    <message>
        <source>The event log %1 cannot be written: %2

Events are listed on the event log page until the program ends, but they are not kept.</source>
        <translation>イベントログ %1 に書き込めません: %2

イベントはプログラムの終了までイベントログ ページに表示されますが、保存されません。</translation>
    </message>
</context>
<context>
    <name>MailPassword</name>
    <message>
        <source>the encryption library did not start</source>
        <translation>暗号化ライブラリを開始できませんでした</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>フォルダー %1 を作成できません</translation>
    </message>
    <message>
        <source>cannot write the key file %1</source>
        <translation>鍵ファイル %1 に書き込めません</translation>
    </message>
    <message>
        <source>cannot read the key file %1: %2</source>
        <translation>鍵ファイル %1 を読み取れません: %2</translation>
    </message>
    <message>
        <source>the key file %1 belongs to another user, so it is not used; remove it to have a new key made</source>
        <translation>鍵ファイル %1 は別のユーザーのものなので使用しません。削除すると新しい鍵が作成されます</translation>
    </message>
    <message>
        <source>cannot make the key file %1 private: %2</source>
        <translation>鍵ファイル %1 を本人専用にできません: %2</translation>
    </message>
    <message>
        <source>the key file %1 is damaged</source>
        <translation>鍵ファイル %1 が壊れています</translation>
    </message>
</context>
<context>
    <name>ProgressMessage</name>
    <message>
        <source>Doing RAID Configuration need some time. Please wait...</source>
        <translation>RAID の構成には時間がかかります。しばらくお待ちください...</translation>
    </message>
    <message>
        <source>RAID Configuration fail! Please retry it.</source>
        <translation>RAID の構成に失敗しました。もう一度実行してください。</translation>
    </message>
    <message>
        <source>RAID Configuration is NOT done successfully! The configuration might work properly if you restart the RAID device manually and reboot the system.
Do you want to reboot the system now?</source>
        <translation>RAID の構成が正常に完了しませんでした。RAID 装置を手動で再起動してからシステムを再起動すると、構成が正しく反映される場合があります。
今すぐシステムを再起動しますか?</translation>
    </message>
    <message>
        <source>The system could not be restarted: %1
Please restart it yourself.</source>
        <translation>システムを再起動できませんでした: %1
手動で再起動してください。</translation>
    </message>
</context>
<context>
    <name>RaidDiskPage</name>
    <message>
        <source>Model Name</source>
        <translation>モデル名</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>ファームウェア バージョン</translation>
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
        <translation>RAID レベル</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Plugged Member(s)</source>
        <translation>接続中のメンバー</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Press this button to identify the disk.</source>
        <translation>このボタンを押すとディスクを識別します。</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Please press this item to browse the advanced information.</source>
        <translation>この項目を押すと詳細情報を表示します。</translation>
    </message>
    <message>
        <source>Controller Information</source>
        <translation>コントローラー情報</translation>
    </message>
    <message>
        <source>Press this button to identify the controller.</source>
        <translation>このボタンを押すとコントローラーを識別します。</translation>
    </message>
    <message>
        <source>RAID Information</source>
        <translation>RAID 情報</translation>
    </message>
    <message>
        <source>Press this button to identify the RAID disk(s).</source>
        <translation>このボタンを押すと RAID のディスクを識別します。</translation>
    </message>
    <message>
        <source>Disk Information</source>
        <translation>ディスク情報</translation>
    </message>
    <message>
        <source>No disks or RAID could be identified!</source>
        <translation>識別できるディスクまたは RAID がありません！</translation>
    </message>
    <message>
        <source>No disks or RAID!</source>
        <translation>ディスクまたは RAID がありません！</translation>
    </message>
</context>
<context>
    <name>RaidRequest</name>
    <message>
        <source>This RAID level cannot be built from %1 disk(s).</source>
        <translation>この RAID レベルは %1 台のディスクでは構築できません。</translation>
    </message>
    <message>
        <source>The new RAID would have no capacity.</source>
        <translation>新しい RAID の容量が 0 になります。</translation>
    </message>
    <message>
        <source>A member area of the new RAID is empty.</source>
        <translation>新しい RAID のメンバー領域が空です。</translation>
    </message>
    <message>
        <source>Two members of the new RAID lie on Disk %1.</source>
        <translation>新しい RAID の 2 つのメンバーがディスク %1 上にあります。</translation>
    </message>
    <message>
        <source>A member of the new RAID names no disk.</source>
        <translation>新しい RAID のメンバーがディスクを指していません。</translation>
    </message>
    <message>
        <source>The area planned on Disk %1 is not free: it lies outside the disk or over an area in use.</source>
        <translation>ディスク %1 に予定した領域は空いていません。ディスクの範囲外か、使用中の領域と重なっています。</translation>
    </message>
    <message>
        <source>The controller lists more than five disks for one RAID. Nothing was deleted; please check the disks and delete the RAIDs one by one.</source>
        <translation>コントローラが 1 つの RAID に 6 台以上のディスクを示しています。何も削除されていません。ディスクを確認し、RAID を 1 つずつ削除してください。</translation>
    </message>
    <message>
        <source>The controller data changed while you were asked. Nothing was sent; please check the page and apply again.</source>
        <translation>確認中にコントローラのデータが変わりました。何も送信されていません。ページを確認して、もう一度適用してください。</translation>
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
        <translation>属性名</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>現在値</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>しきい値</translation>
    </message>
    <message>
        <source>Worst</source>
        <translation>最低値</translation>
    </message>
</context>
<context>
    <name>Smtp</name>
    <message>
        <source>No recipient address is given.</source>
        <translation>宛先のアドレスが指定されていません。</translation>
    </message>
    <message>
        <source>The SMTP server sent an oversized reply.</source>
        <translation>SMTP サーバーから長すぎる応答が返されました。</translation>
    </message>
    <message>
        <source>The SMTP server accepted none of the recipients:

</source>
        <translation>SMTP サーバーはどの宛先も受け付けませんでした:

</translation>
    </message>
    <message>
        <source>The SMTP server offers no encrypted connection, so the password was not sent.</source>
        <translation>SMTP サーバーが暗号化接続に対応していないため、パスワードは送信されませんでした。</translation>
    </message>
    <message>
        <source>The SMTP server closed the connection.</source>
        <translation>SMTP サーバーが接続を切断しました。</translation>
    </message>
    <message>
        <source>The secure connection to the SMTP server failed: %1</source>
        <translation>SMTP サーバーとの暗号化接続に失敗しました: %1</translation>
    </message>
    <message>
        <source>Cannot reach the SMTP server %1: %2</source>
        <translation>SMTP サーバー %1 に接続できません: %2</translation>
    </message>
    <message>
        <source>The SMTP server did not answer within %1 seconds.</source>
        <translation>SMTP サーバーから %1 秒以内に応答がありませんでした。</translation>
    </message>
    <message>
        <source>Unexpected reply from SMTP server:

</source>
        <translation>SMTP サーバーから予期しない応答がありました:

</translation>
    </message>
</context>
<context>
    <name>SystemInfoWindow</name>
    <message>
        <source>No System Information</source>
        <translation>システム情報がありません</translation>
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
        <translation>温度</translation>
    </message>
    <message>
        <source>Fan Speed</source>
        <translation>ファン回転数</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>電圧</translation>
    </message>
</context>
</TS>
