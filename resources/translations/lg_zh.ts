<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FormUiSkin</name>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>Panel Color</source>
        <translation>面板颜色</translation>
    </message>
    <message>
        <source>Border Color</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <source>Normal Color Start</source>
        <translation>普通渐变起始色</translation>
    </message>
    <message>
        <source>Normal Color End</source>
        <translation>普通渐变结束色</translation>
    </message>
    <message>
        <source>Dark Coloar Start</source>
        <translation>深色渐变起始色</translation>
    </message>
    <message>
        <source>Dark Coloar End</source>
        <translation>深色渐变结束色</translation>
    </message>
    <message>
        <source>Hight Color</source>
        <translation>高亮颜色</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Skin:</source>
        <translation>皮肤:</translation>
    </message>
    <message>
        <source>Custom Skin</source>
        <translation>自定义皮肤</translation>
    </message>
    <message>
        <source>Note:Closing the window will clear the user-defined color configuration, please export the configuration file in time to save the current configuration.</source>
        <translation>注意:关闭窗口将清除自定义的颜色配置,请及时导出配置文件以保存当前配置。</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel</translation>
    </message>
    <message>
        <source>All Files (*.*);;Skin Files (*.css);</source>
        <translation>所有文件 (*.*);;皮肤文件 (*.css);</translation>
    </message>
    <message>
        <source>Selected file is not a xxx.css file!</source>
        <translation>所选文件不是 xxx.css 文件!</translation>
    </message>
    <message>
        <source>Configuration success!</source>
        <translation>配置成功!</translation>
    </message>
    <message>
        <source>Configuration failure!</source>
        <translation>配置失败!</translation>
    </message>
</context>
<context>
    <name>FramelessWindow</name>
    <message>
        <source>Widget</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>Vantrel %1</source>
        <translation>Vantrel %1</translation>
    </message>
</context>
<context>
    <name>QUIMessageBoxDialog</name>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>皮肤</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The language was not changed: %1 is running. Choose the language again when it has finished.</source>
        <translation>语言未更改：%1 正在进行。完成后请重新选择语言。</translation>
    </message>
    <message>
        <source>A task of the devices</source>
        <translation>设备任务</translation>
    </message>
</context>
<context>
    <name>FormTabParam</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Time and Network</source>
        <translation>时间与网络</translation>
    </message>
    <message>
        <source>Media Setup</source>
        <translation>媒体设置</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>联动</translation>
    </message>
    <message>
        <source>Schedule Setup</source>
        <translation>布防计划</translation>
    </message>
    <message>
        <source>Alarm Setup</source>
        <translation>报警设置</translation>
    </message>
    <message>
        <source>Services Security</source>
        <translation>服务与安全</translation>
    </message>
    <message>
        <source>PTZ</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>存储</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>维护</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Ports</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Date and Time</source>
        <translation>日期时间</translation>
    </message>
    <message>
        <source>DDNS</source>
        <translation>DDNS</translation>
    </message>
    <message>
        <source>SMTP</source>
        <translation>SMTP</translation>
    </message>
    <message>
        <source>AlarmCenter</source>
        <translation>报警中心</translation>
    </message>
    <message>
        <source>RS485</source>
        <translation>RS485</translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation>HTTPS</translation>
    </message>
    <message>
        <source>IP Address Filtering</source>
        <translation>IP地址过滤</translation>
    </message>
    <message>
        <source>WIFIAP</source>
        <translation>WIFI热点</translation>
    </message>
    <message>
        <source>WIFI</source>
        <translation>WIFI</translation>
    </message>
    <message>
        <source>Video Setup</source>
        <translation>视频设置</translation>
    </message>
    <message>
        <source>Image Setup</source>
        <translation>图像设置</translation>
    </message>
    <message>
        <source>Audio Setup</source>
        <translation>音频设置</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>Privacy Mask</source>
        <translation>隐私遮挡</translation>
    </message>
    <message>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <source>Stitch</source>
        <translation>拼接</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Digital I/O Alarm</source>
        <translation>数字I/O报警</translation>
    </message>
    <message>
        <source>Human Vehicle</source>
        <translation>人车检测</translation>
    </message>
    <message>
        <source>Human Vehicle Detection</source>
        <translation>人车检测</translation>
    </message>
    <message>
        <source>Cross Line Detection</source>
        <translation>越线检测</translation>
    </message>
    <message>
        <source>Perimeter Protection</source>
        <translation>周界防范</translation>
    </message>
    <message>
        <source>Face Detection</source>
        <translation>人脸检测</translation>
    </message>
    <message>
        <source>ONVIF</source>
        <translation>ONVIF</translation>
    </message>
    <message>
        <source>RTSP</source>
        <translation>RTSP</translation>
    </message>
    <message>
        <source>RTP</source>
        <translation>RTP</translation>
    </message>
    <message>
        <source>RTMP</source>
        <translation>RTMP</translation>
    </message>
    <message>
        <source>P2P Mobile View</source>
        <translation>P2P手机看</translation>
    </message>
    <message>
        <source>Mobile View</source>
        <translation>手机看</translation>
    </message>
    <message>
        <source>HIK</source>
        <translation>HIK</translation>
    </message>
    <message>
        <source>MEARI</source>
        <translation>MEARI</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>PTZ Setup</source>
        <translation>云台设置</translation>
    </message>
    <message>
        <source>Digital Zoom</source>
        <translation>数字变倍</translation>
    </message>
    <message>
        <source>Special Preset</source>
        <translation>特殊预置点</translation>
    </message>
    <message>
        <source>TF Card</source>
        <translation>TF卡</translation>
    </message>
    <message>
        <source>SD</source>
        <translation>SD卡</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>NAS</source>
        <translation>NAS</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复出厂</translation>
    </message>
    <message>
        <source>Scheduled Restart</source>
        <translation>定时重启</translation>
    </message>
</context>
<context>
    <name>FormTabSearch</name>
    <message>
        <source>User</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>开始搜索</translation>
    </message>
    <message>
        <source>Stop Search</source>
        <translation>停止搜索</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>总数:</translation>
    </message>
    <message>
        <source>Selected:</source>
        <translation>已选:</translation>
    </message>
    <message>
        <source>NetCard</source>
        <translation>网卡</translation>
    </message>
    <message>
        <source>HW Decode</source>
        <translation>硬件解码</translation>
    </message>
    <message>
        <source>Open Audio</source>
        <translation>打开音频</translation>
    </message>
    <message>
        <source>Original Scale</source>
        <translation>原始比例</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Batch Reset</source>
        <translation>批量恢复出厂</translation>
    </message>
    <message>
        <source>Batch Reboot</source>
        <translation>批量重启</translation>
    </message>
    <message>
        <source>All Subnet</source>
        <translation>全网段</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Config IP</source>
        <translation>配置IP</translation>
    </message>
    <message>
        <source>Batch Set Passwd</source>
        <translation>批量设置密码</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>对讲</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>HTTP port</source>
        <translation>HTTP端口</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Software version</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>SN</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Running time</source>
        <translation>运行时间</translation>
    </message>
    <message>
        <source>Machine type</source>
        <translation>机器类型</translation>
    </message>
    <message>
        <source>PTZ type</source>
        <translation>云台类型</translation>
    </message>
    <message>
        <source>AF version</source>
        <translation>AF版本</translation>
    </message>
    <message>
        <source>All NetCards</source>
        <translation>所有网卡</translation>
    </message>
    <message>
        <source>%1Day %2Hour %3Min %4Sec</source>
        <translation>%1天 %2时 %3分 %4秒</translation>
    </message>
    <message>
        <source>%1Hour %2Min %3Sec</source>
        <translation>%1时 %2分 %3秒</translation>
    </message>
    <message>
        <source>%1Min %2Sec</source>
        <translation>%1分 %2秒</translation>
    </message>
    <message>
        <source>%1Sec</source>
        <translation>%1秒</translation>
    </message>
    <message>
        <source>Upgrade success</source>
        <translation>升级成功</translation>
    </message>
    <message>
        <source>Send data: %1%2</source>
        <translation>发送数据:%1%2</translation>
    </message>
    <message>
        <source>Program installation: %1%2</source>
        <translation>程序安装:%1%2</translation>
    </message>
    <message>
        <source>Sending failure</source>
        <translation>发送失败</translation>
    </message>
    <message>
        <source>Preparing to send...</source>
        <translation>准备发送...</translation>
    </message>
    <message>
        <source>Upgrade failure %1</source>
        <translation>升级失败 %1</translation>
    </message>
    <message>
        <source>IP being modified...</source>
        <translation>正在修改IP...</translation>
    </message>
    <message>
        <source>Modify IP successfully</source>
        <translation>修改IP成功</translation>
    </message>
    <message>
        <source>Failed to modify IP</source>
        <translation>修改IP失败</translation>
    </message>
    <message>
        <source>Turn on talk</source>
        <translation>开启对讲</translation>
    </message>
    <message>
        <source>Turn off talk</source>
        <translation>关闭对讲</translation>
    </message>
    <message>
        <source>Talk exception</source>
        <translation>对讲异常</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>Login failed!</source>
        <translation>登录失败!</translation>
    </message>
    <message>
        <source>The address %1 is outside every subnet of this computer&apos;s network cards: the camera answers the search by broadcast, but cannot be reached directly. Check it and use &quot;Config IP&quot; to give it an address in this computer&apos;s subnet.</source>
        <translation>地址 %1 不在本机任何网卡的子网内：设备能应答广播搜索，但无法直接连接。请勾选该设备，使用“配置IP”为其分配本机子网内的地址。</translation>
    </message>
    <message>
        <source>Login successful!</source>
        <translation>登录成功!</translation>
    </message>
    <message>
        <source>The password is not secure, please change the password in time!</source>
        <translation>密码不安全,请及时修改密码!</translation>
    </message>
    <message>
        <source>Reset failed!</source>
        <translation>恢复出厂失败!</translation>
    </message>
    <message>
        <source>Reset successful,ready to reboot</source>
        <translation>恢复出厂成功,准备重启</translation>
    </message>
    <message>
        <source>Reboot failed!</source>
        <translation>重启失败!</translation>
    </message>
    <message>
        <source>Rebooting...</source>
        <translation>正在重启...</translation>
    </message>
    <message>
        <source>Open all subnet failed!</source>
        <translation>开启全网段失败!</translation>
    </message>
    <message>
        <source>Open all subnet!</source>
        <translation>已开启全网段!</translation>
    </message>
    <message>
        <source>Close all subnet failed!</source>
        <translation>关闭全网段失败!</translation>
    </message>
    <message>
        <source>Close all subnet!</source>
        <translation>已关闭全网段!</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>网页</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复出厂</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Customization</source>
        <translation>定制</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Copy OriginMAC</source>
        <translation>复制原始MAC</translation>
    </message>
    <message>
        <source>Copy MAC</source>
        <translation>复制MAC</translation>
    </message>
    <message>
        <source>Copy Serial</source>
        <translation>复制序列号</translation>
    </message>
    <message>
        <source>Copy Version</source>
        <translation>复制版本</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>复制全部</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP地址:</translation>
    </message>
    <message>
        <source>HTTP Port:</source>
        <translation>HTTP端口:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>型号:</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>软件版本:</translation>
    </message>
    <message>
        <source>Mac:</source>
        <translation>MAC地址:</translation>
    </message>
    <message>
        <source>SN:</source>
        <translation>序列号:</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称:</translation>
    </message>
    <message>
        <source>Running time:</source>
        <translation>运行时间:</translation>
    </message>
    <message>
        <source>Machine type:</source>
        <translation>机器类型:</translation>
    </message>
    <message>
        <source>PTZ type:</source>
        <translation>云台类型:</translation>
    </message>
    <message>
        <source>AF version:</source>
        <translation>AF版本:</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please check the device!</source>
        <translation>请勾选设备!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Last task not completed!</source>
        <translation>上一个任务尚未完成!</translation>
    </message>
    <message>
        <source>Do you want to reset?</source>
        <translation>确定要恢复出厂设置吗?</translation>
    </message>
    <message>
        <source>Do you want to reboot?</source>
        <translation>确定要重启吗?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Do you want to open all subnet onvif?</source>
        <translation>确定要开启全网段ONVIF吗?</translation>
    </message>
    <message>
        <source>Do you want to close all subnet onvif?</source>
        <translation>确定要关闭全网段ONVIF吗?</translation>
    </message>
    <message>
        <source>Reboot Successful</source>
        <translation>重启成功</translation>
    </message>
    <message>
        <source>Failure to reboot</source>
        <translation>重启失败</translation>
    </message>
    <message>
        <source>Reset Successful,ready to reboot</source>
        <translation>恢复出厂成功,准备重启</translation>
    </message>
    <message>
        <source>Failure to reset</source>
        <translation>恢复出厂失败</translation>
    </message>
    <message>
        <source>Update Files (*.dev);;All File (*.*)</source>
        <translation>升级文件 (*.dev);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>Failed to parse file!</source>
        <translation>解析文件失败!</translation>
    </message>
    <message>
        <source>Not upgrade package file!</source>
        <translation>不是升级包文件!</translation>
    </message>
    <message>
        <source>Please select the upgrade package!</source>
        <translation>请选择升级包!</translation>
    </message>
    <message>
        <source>File opening failed!</source>
        <translation>文件打开失败!</translation>
    </message>
    <message>
        <source>IP Config</source>
        <translation>IP配置</translation>
    </message>
    <message>
        <source>User password settings</source>
        <translation>用户密码设置</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1画面</translation>
    </message>
    <message>
        <source>2x2</source>
        <translation>2x2画面</translation>
    </message>
    <message>
        <source>3x3</source>
        <translation>3x3画面</translation>
    </message>
    <message>
        <source>4x4</source>
        <translation>4x4画面</translation>
    </message>
    <message>
        <source>5x5</source>
        <translation>5x5画面</translation>
    </message>
    <message>
        <source>Video Window</source>
        <translation>视频窗口</translation>
    </message>
    <message>
        <source>Logging in...</source>
        <translation>正在登录...</translation>
    </message>
</context>
<context>
    <name>FormPopConfigure</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
</context>
<context>
    <name>CloseProgress</name>
    <message>
        <source>Closing</source>
        <translation>正在关闭</translation>
    </message>
    <message>
        <source>Waiting for the cameras before the program closes:</source>
        <translation>程序关闭前正在等待以下设备：</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Configurations</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1 is running. Cancel it and close the program?</source>
        <translation>%1 正在进行。是否取消并关闭程序？</translation>
    </message>
</context>
<context>
    <name>FennickApp</name>
    <message>
        <source>Parameter error</source>
        <translation>参数错误</translation>
    </message>
    <message>
        <source>Command error</source>
        <translation>命令错误</translation>
    </message>
    <message>
        <source>Authentication failure</source>
        <translation>认证失败</translation>
    </message>
    <message>
        <source>URL path error</source>
        <translation>URL路径错误</translation>
    </message>
    <message>
        <source>No such option</source>
        <translation>无此选项</translation>
    </message>
    <message>
        <source>Expired Forensics</source>
        <translation>鉴权过期</translation>
    </message>
    <message>
        <source>Setting parameter error</source>
        <translation>设置参数错误</translation>
    </message>
    <message>
        <source>Parameters are null</source>
        <translation>参数为空</translation>
    </message>
    <message>
        <source>Channel Error</source>
        <translation>通道错误</translation>
    </message>
    <message>
        <source>Get parameter error</source>
        <translation>获取参数错误</translation>
    </message>
    <message>
        <source>Insufficient Permissions</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>User rights already exist</source>
        <translation>用户权限已存在</translation>
    </message>
    <message>
        <source>Change of Permissions</source>
        <translation>权限变更</translation>
    </message>
    <message>
        <source>Execution Status</source>
        <translation>执行状态</translation>
    </message>
    <message>
        <source>Idle status</source>
        <translation>空闲状态</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>文件错误</translation>
    </message>
    <message>
        <source>Out of capacity</source>
        <translation>容量不足</translation>
    </message>
    <message>
        <source>Weak password</source>
        <translation>密码强度弱</translation>
    </message>
    <message>
        <source>Device not connected</source>
        <translation>设备未连接</translation>
    </message>
    <message>
        <source>Operation failed</source>
        <translation>操作失败</translation>
    </message>
    <message>
        <source>Failed to send the upgrade file</source>
        <translation>升级文件发送失败</translation>
    </message>
    <message>
        <source>No valid search reply</source>
        <translation>未收到有效的搜索应答</translation>
    </message>
    <message>
        <source>No local address to search from</source>
        <translation>没有可用于搜索的本机地址</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>内部错误</translation>
    </message>
    <message>
        <source>Cannot open the upgrade file</source>
        <translation>无法打开升级文件</translation>
    </message>
    <message>
        <source>The upgrade file is too short</source>
        <translation>升级文件过短</translation>
    </message>
    <message>
        <source>Not an upgrade file</source>
        <translation>不是升级文件</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>不支持该操作</translation>
    </message>
    <message>
        <source>Unknown error:0x%1</source>
        <translation>未知错误:0x%1</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>设备未及时应答</translation>
    </message>
    <message>
        <source>The device did not confirm the change</source>
        <translation>设备未确认此更改</translation>
    </message>
    <message>
        <source>Not written: its settings could not be read</source>
        <translation>未写入：无法读取其参数</translation>
    </message>
    <message>
        <source>Not written: its list is full</source>
        <translation>未写入：其列表已满</translation>
    </message>
    <message>
        <source>A task of the devices</source>
        <translation>设备任务</translation>
    </message>
    <message>
        <source>Firmware upgrade</source>
        <translation>固件升级</translation>
    </message>
</context>
<context>
    <name>FormParamIPConfig</name>
    <message>
        <source>DHCP</source>
        <translation>自动获取(DHCP)</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>Start IP:</source>
        <translation>起始IP:</translation>
    </message>
    <message>
        <source>End IP:</source>
        <translation>结束IP:</translation>
    </message>
    <message>
        <source>Subnet:</source>
        <translation>子网掩码:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>网关:</translation>
    </message>
    <message>
        <source>DNS1:</source>
        <translation>首选DNS:</translation>
    </message>
    <message>
        <source>DNS2:</source>
        <translation>备用DNS:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Start IP error!</source>
        <translation>起始IP错误!</translation>
    </message>
    <message>
        <source>There is an IP conflict, please modify it again!</source>
        <translation>存在IP冲突,请重新修改!</translation>
    </message>
    <message>
        <source>No IP conflicts found!</source>
        <translation>未发现IP冲突!</translation>
    </message>
    <message>
        <source>The IP conflict check could not run!</source>
        <translation>无法进行IP冲突检测!</translation>
    </message>
    <message>
        <source>End IP error!</source>
        <translation>结束IP错误!</translation>
    </message>
    <message>
        <source>Subnet error!</source>
        <translation>子网掩码错误!</translation>
    </message>
    <message>
        <source>Gateway error!</source>
        <translation>网关错误!</translation>
    </message>
    <message>
        <source>DNS1 error!</source>
        <translation>DNS1错误!</translation>
    </message>
    <message>
        <source>DNS2 error!</source>
        <translation>DNS2错误!</translation>
    </message>
    <message>
        <source>The address %1 is outside the subnet of the start IP!</source>
        <translation>地址%1超出起始IP所在的子网!</translation>
    </message>
    <message>
        <source>The address %1 is the gateway!</source>
        <translation>地址%1是网关地址!</translation>
    </message>
    <message>
        <source>The address %1 belongs to this computer!</source>
        <translation>地址%1属于本机!</translation>
    </message>
    <message>
        <source>The address %1 belongs to a device outside the batch!</source>
        <translation>地址%1属于本批次之外的设备!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Last task not completed!</source>
        <translation>上一个任务尚未完成!</translation>
    </message>
</context>
<context>
    <name>FormParamTalk</name>
    <message>
        <source>OpenTalk</source>
        <translation>开启对讲</translation>
    </message>
    <message>
        <source>CloseTalk</source>
        <translation>关闭对讲</translation>
    </message>
    <message>
        <source>No usable microphone: the cameras receive no sound.</source>
        <translation>没有可用的麦克风：摄像机收不到声音。</translation>
    </message>
    <message>
        <source>The sound module could not be loaded: the cameras receive no sound.</source>
        <translation>无法加载声音模块：摄像机收不到声音。</translation>
    </message>
</context>
<context>
    <name>RectAreaForm</name>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Set area id:</source>
        <translation>设置区域编号：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
</context>
<context>
    <name>FormParamRoi</name>
    <message>
        <source>Stream:</source>
        <translation>码流：</translation>
    </message>
</context>
<context>
    <name>FormParamOsd</name>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>字体大小：</translation>
    </message>
    <message>
        <source>Title and Time</source>
        <translation>标题和时间</translation>
    </message>
    <message>
        <source>Enable Title</source>
        <translation>启用标题</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>标题：</translation>
    </message>
    <message>
        <source>Row:</source>
        <translation>行：</translation>
    </message>
    <message>
        <source>Col:</source>
        <translation>列：</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>颜色：</translation>
    </message>
    <message>
        <source>Enable Time</source>
        <translation>启用时间</translation>
    </message>
    <message>
        <source>Time Format:</source>
        <translation>时间格式：</translation>
    </message>
    <message>
        <source>12/24 Hour:</source>
        <translation>12/24小时制：</translation>
    </message>
    <message>
        <source>User OSD</source>
        <translation>自定义OSD</translation>
    </message>
    <message>
        <source>User Define ID:</source>
        <translation>自定义编号：</translation>
    </message>
    <message>
        <source>Type text:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>内容：</translation>
    </message>
    <message>
        <source>Alarm OSD</source>
        <translation>报警OSD</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Automatic Black and White</source>
        <translation>自动黑白</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>X-large</source>
        <translation>特大</translation>
    </message>
    <message>
        <source>Title is too long!</source>
        <translation>标题过长！</translation>
    </message>
    <message>
        <source>Content is too long!</source>
        <translation>内容过长！</translation>
    </message>
</context>
<context>
    <name>FormParamPassword</name>
    <message>
        <source>Password:</source>
        <translation>密码:</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Enter one more time:</source>
        <translation>再输入一次:</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Password length is 9-16 characters and must include letters,numbers and special characters (~! @ # $ % ^ &amp; *)</source>
        <translation>密码长度为9-16个字符,必须包含字母、数字和特殊字符(~! @ # $ % ^ &amp; *)</translation>
    </message>
    <message>
        <source>Password inconsistency!</source>
        <translation>两次输入的密码不一致!</translation>
    </message>
    <message>
        <source>Same as old password!</source>
        <translation>与旧密码相同!</translation>
    </message>
    <message>
        <source>The user name is too long!</source>
        <translation>用户名过长!</translation>
    </message>
    <message>
        <source>Configuration success!</source>
        <translation>配置成功!</translation>
    </message>
    <message>
        <source>Configuration failure!</source>
        <translation>配置失败!</translation>
    </message>
</context>
<context>
    <name>FormParamPlaceholder</name>
    <message>
        <source>This page is not available in this version.</source>
        <translation>此版本暂不提供该页面。</translation>
    </message>
</context>
<context>
    <name>CameraForm</name>
    <message>
        <source>The camera&apos;s text of %1 is too long to be sent back whole: the save sends it cut. Save?</source>
        <translation>摄像机的 %1 文本过长，无法完整发回：保存将发送截断后的文本。是否保存？</translation>
    </message>
    <message>
        <source>The camera&apos;s texts of %1 are too long to be sent back whole: the save sends them cut. Save?</source>
        <translation>摄像机的 %1 文本过长，无法完整发回：保存将发送截断后的文本。是否保存？</translation>
    </message>
    <message>
        <source>Saved. The camera&apos;s text of %1 went without its control characters, which cannot be sent.</source>
        <translation>已保存。摄像机的 %1 文本中的控制字符无法发送，已去除。</translation>
    </message>
    <message>
        <source>Saved. The camera&apos;s texts of %1 went without their control characters, which cannot be sent.</source>
        <translation>已保存。摄像机的 %1 文本中的控制字符无法发送，已去除。</translation>
    </message>
    <message>
        <source>a value this page does not name</source>
        <translation>本页未列出的一项参数</translation>
    </message>
    <message>
        <source>The device %1 is not logged in!</source>
        <translation>设备 %1 未登录！</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>The camera does not support this function</source>
        <translation>该设备不支持此功能</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source>Setup Parameters</source>
        <translation>设置参数</translation>
    </message>
    <message>
        <source>Please check the device!</source>
        <translation>请勾选设备！</translation>
    </message>
    <message>
        <source>Loading parameters...</source>
        <translation>正在读取参数...</translation>
    </message>
    <message>
        <source>Saving %1 of %2...</source>
        <translation>正在保存第 %1 台，共 %2 台...</translation>
    </message>
    <message>
        <source>The parameters are still being read. Please wait!</source>
        <translation>参数仍在读取中，请稍候！</translation>
    </message>
    <message>
        <source>The camera&apos;s text is longer than this field and is shown cut.</source>
        <translation>设备的文本超出此字段长度，显示为截断后的内容。</translation>
    </message>
    <message>
        <source>Please enter a number from %1 to %2!</source>
        <translation>请输入 %1 到 %2 之间的数字！</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>ServicePortCheck</name>
    <message>
        <source>Port in use!</source>
        <translation>端口已被占用！</translation>
    </message>
</context>
<context>
    <name>TipLabel</name>
    <message>
        <source>Configuration success!</source>
        <translation>配置成功！</translation>
    </message>
    <message>
        <source>Configuration failure!</source>
        <translation>配置失败！</translation>
    </message>
</context>
<context>
    <name>FormParamAccount</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账户：</translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation>旧密码：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Confirm:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <source>Authority:</source>
        <translation>权限：</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Authority Type</source>
        <translation>权限类型</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Insufficient Permissions!</source>
        <translation>权限不足！</translation>
    </message>
    <message>
        <source>Username is empty!</source>
        <translation>用户名为空！</translation>
    </message>
    <message>
        <source>Username is repeated, please re-enter!</source>
        <translation>用户名重复，请重新输入！</translation>
    </message>
    <message>
        <source>Password special characters exist!</source>
        <translation>密码存在特殊字符！</translation>
    </message>
    <message>
        <source>Password length is 9-16 characters and must include letters,numbers and special characters (~! @ # $ % ^ &amp; *)</source>
        <translation>密码长度为9-16个字符，必须包含字母、数字和特殊字符(~! @ # $ % ^ &amp; *)</translation>
    </message>
    <message>
        <source>Password inconsistency!</source>
        <translation>两次密码不一致！</translation>
    </message>
    <message>
        <source>OldPassword length less than 5 chartacters!</source>
        <translation>旧密码长度少于5个字符！</translation>
    </message>
    <message>
        <source>OldPassword special characters exist!</source>
        <translation>旧密码存在特殊字符！</translation>
    </message>
    <message>
        <source>Setup Parameters</source>
        <translation>设置参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
</context>
<context>
    <name>FormParamAutoMaintain</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>日期：</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Evaryday</source>
        <translation>每天</translation>
    </message>
</context>
<context>
    <name>FormParamDate</name>
    <message>
        <source>Device Time</source>
        <translation>设备时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Device Time:</source>
        <translation>设备时间：</translation>
    </message>
    <message>
        <source>PC Time:</source>
        <translation>电脑时间：</translation>
    </message>
    <message>
        <source>Manually:</source>
        <translation>手动设置：</translation>
    </message>
    <message>
        <source>Wrong date format!</source>
        <translation>日期格式错误！</translation>
    </message>
    <message>
        <source>January</source>
        <translation>一月</translation>
    </message>
    <message>
        <source>February</source>
        <translation>二月</translation>
    </message>
    <message>
        <source>March</source>
        <translation>三月</translation>
    </message>
    <message>
        <source>April</source>
        <translation>四月</translation>
    </message>
    <message>
        <source>May</source>
        <translation>五月</translation>
    </message>
    <message>
        <source>June</source>
        <translation>六月</translation>
    </message>
    <message>
        <source>July</source>
        <translation>七月</translation>
    </message>
    <message>
        <source>August</source>
        <translation>八月</translation>
    </message>
    <message>
        <source>September</source>
        <translation>九月</translation>
    </message>
    <message>
        <source>October</source>
        <translation>十月</translation>
    </message>
    <message>
        <source>November</source>
        <translation>十一月</translation>
    </message>
    <message>
        <source>December</source>
        <translation>十二月</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第一个</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第二个</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第三个</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>第四个</translation>
    </message>
    <message>
        <source>Fifth</source>
        <translation>第五个</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP校时</translation>
    </message>
    <message>
        <source>Timezone:</source>
        <translation>时区：</translation>
    </message>
    <message>
        <source>Use DST</source>
        <translation>启用夏令时</translation>
    </message>
    <message>
        <source>Begin:</source>
        <translation>开始：</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>结束：</translation>
    </message>
    <message>
        <source>(min)</source>
        <translation>(分钟)</translation>
    </message>
    <message>
        <source>DST Offset:</source>
        <translation>夏令时偏移：</translation>
    </message>
    <message>
        <source>Use NTP</source>
        <translation>启用NTP</translation>
    </message>
    <message>
        <source>NTP URL:</source>
        <translation>NTP地址：</translation>
    </message>
    <message>
        <source>Refresh Timer:</source>
        <translation>刷新周期：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Refrsh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>NTP IP special characters exist!</source>
        <translation>NTP地址存在特殊字符！</translation>
    </message>
    <message>
        <source>NTP URL is too long!</source>
        <translation>NTP地址过长！</translation>
    </message>
    <message>
        <source>Port is in error!</source>
        <translation>端口错误！</translation>
    </message>
</context>
<context>
    <name>FormParamDeviceInfo</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>设备ID：</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>SN:</source>
        <translation>序列号：</translation>
    </message>
    <message>
        <source>Device name is too long!</source>
        <translation>设备名称过长！</translation>
    </message>
</context>
<context>
    <name>FormParamReboot</name>
    <message>
        <source>reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Reboot success!</source>
        <translation>重启成功！</translation>
    </message>
    <message>
        <source>Reboot failure!</source>
        <translation>重启失败！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Do you want to reboot?</source>
        <translation>确定要重启吗？</translation>
    </message>
</context>
<context>
    <name>FormParamReset</name>
    <message>
        <source>Reset All</source>
        <translation>全部重置</translation>
    </message>
    <message>
        <source>Video Encode</source>
        <translation>视频编码</translation>
    </message>
    <message>
        <source>Audio Encode</source>
        <translation>音频编码</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Local Network</source>
        <translation>本地网络</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>PTZ</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>Device Reset</source>
        <translation>设备重置</translation>
    </message>
    <message>
        <source>Module:</source>
        <translation>模块：</translation>
    </message>
    <message>
        <source>Retain IP</source>
        <translation>保留IP</translation>
    </message>
    <message>
        <source>Retain Accout</source>
        <translation>保留账户</translation>
    </message>
    <message>
        <source>Retain Port</source>
        <translation>保留端口</translation>
    </message>
    <message>
        <source>Retain PTZ</source>
        <translation>保留云台</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Reset success!</source>
        <translation>重置成功！</translation>
    </message>
    <message>
        <source>Reset failure!</source>
        <translation>重置失败！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Do you want to reset device?</source>
        <translation>确定要重置设备吗？</translation>
    </message>
    <message>
        <source>Reset success,ready to reboot!</source>
        <translation>重置成功，准备重启！</translation>
    </message>
</context>
<context>
    <name>FormParamUpgrade</name>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Package Path:</source>
        <translation>升级包路径：</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel 固件升级</translation>
    </message>
    <message>
        <source>Update Files (*.dev);;All File (*.*)</source>
        <translation>升级文件 (*.dev);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>File opening failed!</source>
        <translation>文件打开失败！</translation>
    </message>
    <message>
        <source>Failed to parse file!</source>
        <translation>文件解析失败！</translation>
    </message>
    <message>
        <source>Not upgrade package file!</source>
        <translation>不是升级包文件！</translation>
    </message>
    <message>
        <source>Setup Parameters</source>
        <translation>设置参数</translation>
    </message>
    <message>
        <source>Please check the device!</source>
        <translation>请勾选设备！</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please select the upgrade package!</source>
        <translation>请选择升级包！</translation>
    </message>
</context>
<context>
    <name>MediaPreview</name>
    <message>
        <source>MainStream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>HW Decode</source>
        <translation>硬件解码</translation>
    </message>
</context>
<context>
    <name>FormParamVideo</name>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Third Stream</source>
        <translation>第三码流</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Rotation and Mirror</source>
        <translation>旋转与镜像</translation>
    </message>
    <message>
        <source>Source Resolution:</source>
        <translation>源分辨率：</translation>
    </message>
    <message>
        <source>Video System:</source>
        <translation>视频制式：</translation>
    </message>
    <message>
        <source>Rotation:</source>
        <translation>旋转：</translation>
    </message>
    <message>
        <source>Mirror:</source>
        <translation>镜像：</translation>
    </message>
    <message>
        <source>Crop X Pixels:</source>
        <translation>裁剪X像素：</translation>
    </message>
    <message>
        <source>Crop Y Pixels:</source>
        <translation>裁剪Y像素：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Video Encording</source>
        <translation>视频编码</translation>
    </message>
    <message>
        <source>Stream ID:</source>
        <translation>码流ID：</translation>
    </message>
    <message>
        <source>Encode Type:</source>
        <translation>编码类型：</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>编码档次：</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>GOP Length:</source>
        <translation>GOP长度：</translation>
    </message>
    <message>
        <source>(1-128)frame</source>
        <translation>(1-128)帧</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>帧率：</translation>
    </message>
    <message>
        <source>Bitrate Type:</source>
        <translation>码率类型：</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>码率：</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>图像质量：</translation>
    </message>
    <message>
        <source>(1-9)Higher is Better</source>
        <translation>(1-9)数值越高越好</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>PAL</source>
        <translation>PAL</translation>
    </message>
    <message>
        <source>NTSC</source>
        <translation>NTSC</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Horizontal &amp; Vertical</source>
        <translation>水平和垂直</translation>
    </message>
    <message>
        <source>MJPEG</source>
        <translation>MJPEG</translation>
    </message>
    <message>
        <source>(%1-%2)frame (The length of GOV determines the number of images(I-VOPs, P-VOPs) in the GOV structure, it affects the fluency of video decoding)</source>
        <translation>(%1-%2)帧（GOV长度决定GOV结构中的图像（I-VOP、P-VOP）数量，影响视频解码的流畅度）</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>定码率</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>变码率</translation>
    </message>
    <message>
        <source>Baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>主档次</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高档次</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
</context>
<context>
    <name>FormParamImg</name>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Day-Night Mode:</source>
        <translation>日夜模式：</translation>
    </message>
    <message>
        <source>Auto Day-Night Switch</source>
        <translation>自动日夜切换</translation>
    </message>
    <message>
        <source>Switch Mode:</source>
        <translation>切换模式：</translation>
    </message>
    <message>
        <source>D2N Threshold:</source>
        <translation>日转夜阈值：</translation>
    </message>
    <message>
        <source>N2D Threshold:</source>
        <translation>夜转日阈值：</translation>
    </message>
    <message>
        <source>Day Profile:</source>
        <translation>白天配置：</translation>
    </message>
    <message>
        <source>Night Profile:</source>
        <translation>夜晚配置：</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>灵敏度：</translation>
    </message>
    <message>
        <source>Light Mode:</source>
        <translation>补光模式：</translation>
    </message>
    <message>
        <source>LED Control Mode:</source>
        <translation>补光灯控制模式：</translation>
    </message>
    <message>
        <source>Infrared brightness:</source>
        <translation>红外灯亮度：</translation>
    </message>
    <message>
        <source>White brightness:</source>
        <translation>白光灯亮度：</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Brightness:</source>
        <translation>亮度：</translation>
    </message>
    <message>
        <source>Saturation:</source>
        <translation>饱和度：</translation>
    </message>
    <message>
        <source>Sharpness:</source>
        <translation>锐度：</translation>
    </message>
    <message>
        <source>Contrast:</source>
        <translation>对比度：</translation>
    </message>
    <message>
        <source>DeNoise:</source>
        <translation>降噪：</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <source>Exposure Mode:</source>
        <translation>曝光模式：</translation>
    </message>
    <message>
        <source>Max Shutter:</source>
        <translation>最大快门：</translation>
    </message>
    <message>
        <source>Fixed Shutter:</source>
        <translation>固定快门：</translation>
    </message>
    <message>
        <source>Max Gain:</source>
        <translation>最大增益：</translation>
    </message>
    <message>
        <source>Fixed Gain:</source>
        <translation>固定增益：</translation>
    </message>
    <message>
        <source>MeteringMode:</source>
        <translation>测光模式：</translation>
    </message>
    <message>
        <source>Anti-flicker:</source>
        <translation>防闪烁：</translation>
    </message>
    <message>
        <source>AWB</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>White Balance:</source>
        <translation>白平衡：</translation>
    </message>
    <message>
        <source>RG Gain:</source>
        <translation>RG增益：</translation>
    </message>
    <message>
        <source>GR Gain:</source>
        <translation>GR增益：</translation>
    </message>
    <message>
        <source>GB Gain:</source>
        <translation>GB增益：</translation>
    </message>
    <message>
        <source>BG Gain:</source>
        <translation>BG增益：</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>WDR Mode:</source>
        <translation>宽动态模式：</translation>
    </message>
    <message>
        <source>WDR Level:</source>
        <translation>宽动态等级：</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>色彩：</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Reset success!</source>
        <translation>恢复默认成功！</translation>
    </message>
    <message>
        <source>Reset failure!</source>
        <translation>恢复默认失败！</translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation>红外</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白光</translation>
    </message>
    <message>
        <source>Smart</source>
        <translation>智能</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Day profile</source>
        <translation>白天配置</translation>
    </message>
    <message>
        <source>Night profile</source>
        <translation>夜晚配置</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>主动</translation>
    </message>
    <message>
        <source>Passive</source>
        <translation>被动</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Strong light inhibition</source>
        <translation>强光抑制</translation>
    </message>
    <message>
        <source>Customization</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>DWDR</source>
        <translation>数字宽动态</translation>
    </message>
    <message>
        <source>WDR</source>
        <translation>宽动态</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>Black White</source>
        <translation>黑白</translation>
    </message>
</context>
<context>
    <name>FormParamAudio</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Enable Automatic Echo Cancellation</source>
        <translation>启用自动回声消除</translation>
    </message>
    <message>
        <source>Input Type:</source>
        <translation>输入类型：</translation>
    </message>
    <message>
        <source>Encode Type:</source>
        <translation>编码类型：</translation>
    </message>
    <message>
        <source>Sampling Rate:</source>
        <translation>采样率：</translation>
    </message>
    <message>
        <source>Denoise Level:</source>
        <translation>降噪等级：</translation>
    </message>
    <message>
        <source>Input Volume:</source>
        <translation>输入音量：</translation>
    </message>
    <message>
        <source>Output Volume:</source>
        <translation>输出音量：</translation>
    </message>
    <message>
        <source>G711A</source>
        <translation>G711A</translation>
    </message>
    <message>
        <source>G711U</source>
        <translation>G711U</translation>
    </message>
    <message>
        <source>PCM</source>
        <translation>PCM</translation>
    </message>
    <message>
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message>
        <source>MIC</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>LINE</source>
        <translation>LINE</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
</context>
<context>
    <name>FormParamStitch</name>
    <message>
        <source>Distance:</source>
        <translation>距离：</translation>
    </message>
    <message>
        <source>The distance param in error!</source>
        <translation>距离参数错误！</translation>
    </message>
</context>
<context>
    <name>FormParamAddDevice</name>
    <message>
        <source>check</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>Start IP:</source>
        <translation>起始IP：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Start IP error!</source>
        <translation>起始IP错误！</translation>
    </message>
    <message>
        <source>Port error!</source>
        <translation>端口错误！</translation>
    </message>
    <message>
        <source>Username special characters exist!</source>
        <translation>用户名存在特殊字符！</translation>
    </message>
    <message>
        <source>The user name is longer than 32 bytes!</source>
        <translation>用户名超过32字节！</translation>
    </message>
    <message>
        <source>Passwords special characters exist!</source>
        <translation>密码存在特殊字符！</translation>
    </message>
    <message>
        <source>The password is longer than 16 bytes!</source>
        <translation>密码超过16字节！</translation>
    </message>
    <message>
        <source>The IP is online!</source>
        <translation>该IP在线！</translation>
    </message>
    <message>
        <source>The IP is not online!</source>
        <translation>该IP不在线！</translation>
    </message>
    <message>
        <source>The IP check could not run!</source>
        <translation>无法检测该IP！</translation>
    </message>
    <message>
        <source>The device %1 has been added!</source>
        <translation>设备%1已添加！</translation>
    </message>
</context>
<context>
    <name>FormParamCustomer</name>
    <message>
        <source>Sysinfo</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>OEM</source>
        <translation>OEM文件</translation>
    </message>
    <message>
        <source>PtzPreset</source>
        <translation>云台预置位</translation>
    </message>
</context>
<context>
    <name>FormParamCustomerFixedFile</name>
    <message>
        <source>Not supported in current version!</source>
        <translation>当前版本不支持！</translation>
    </message>
</context>
<context>
    <name>FormParamCustomerOem</name>
    <message>
        <source>File list:</source>
        <translation>文件列表：</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>总数：</translation>
    </message>
    <message>
        <source>Not supported in current version!</source>
        <translation>当前版本不支持！</translation>
    </message>
</context>
<context>
    <name>FormParamCustomerTab</name>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source>File does not exist.</source>
        <translation>文件不存在。</translation>
    </message>
</context>
<context>
    <name>FormParamInformation</name>
    <message>
        <source>CPU(real-time)</source>
        <translation>CPU(实时)</translation>
    </message>
    <message>
        <source>Memory(real-time)</source>
        <translation>内存(实时)</translation>
    </message>
    <message>
        <source>Chip</source>
        <translation>芯片</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>传感器</translation>
    </message>
    <message>
        <source>Channel num</source>
        <translation>通道数</translation>
    </message>
    <message>
        <source>Stream num</source>
        <translation>码流数</translation>
    </message>
    <message>
        <source>Alarm in</source>
        <translation>报警输入</translation>
    </message>
    <message>
        <source>Alarm out</source>
        <translation>报警输出</translation>
    </message>
    <message>
        <source>RS232</source>
        <translation>RS232串口</translation>
    </message>
    <message>
        <source>RS485</source>
        <translation>RS485串口</translation>
    </message>
    <message>
        <source>Audio in</source>
        <translation>音频输入</translation>
    </message>
    <message>
        <source>Audio out</source>
        <translation>音频输出</translation>
    </message>
    <message>
        <source>SD card</source>
        <translation>SD卡</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>补光灯</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>人脸</translation>
    </message>
    <message>
        <source>WIFI</source>
        <translation>无线(WIFI)</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>自动获取(DHCP)</translation>
    </message>
    <message>
        <source>HTTP port</source>
        <translation>HTTP端口</translation>
    </message>
    <message>
        <source>Listen port</source>
        <translation>监听端口</translation>
    </message>
    <message>
        <source>Update port</source>
        <translation>升级端口</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP校时</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Third Stream</source>
        <translation>第三码流</translation>
    </message>
    <message>
        <source>Encode Type</source>
        <translation>编码类型</translation>
    </message>
    <message>
        <source>GOP</source>
        <translation>关键帧间隔(GOP)</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Bitrate Type</source>
        <translation>码率类型</translation>
    </message>
    <message>
        <source>Bitrate Value</source>
        <translation>码率值</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画质</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>I/O Alarm</source>
        <translation>I/O报警</translation>
    </message>
    <message>
        <source>Human Vehicle Detection</source>
        <translation>人车检测</translation>
    </message>
    <message>
        <source>Cross Line Detection</source>
        <translation>越界检测</translation>
    </message>
    <message>
        <source>Perimeter Protection</source>
        <translation>周界防范</translation>
    </message>
    <message>
        <source>Face Detection</source>
        <translation>人脸检测</translation>
    </message>
    <message>
        <source>ONVIF</source>
        <translation>ONVIF开关</translation>
    </message>
    <message>
        <source>ONVIF Metadata</source>
        <translation>ONVIF元数据</translation>
    </message>
    <message>
        <source>ONVIF Time sync</source>
        <translation>ONVIF时间同步</translation>
    </message>
    <message>
        <source>ONVIF Param sync</source>
        <translation>ONVIF参数同步</translation>
    </message>
    <message>
        <source>ONVIF Authentication</source>
        <translation>ONVIF认证</translation>
    </message>
    <message>
        <source>IP compatible mode</source>
        <translation>IP兼容模式</translation>
    </message>
    <message>
        <source>RTSP Authentication</source>
        <translation>RTSP认证</translation>
    </message>
    <message>
        <source>RTSP Port</source>
        <translation>RTSP端口</translation>
    </message>
    <message>
        <source>RTP</source>
        <translation>RTP组播</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>RTMP</source>
        <translation>RTMP推流</translation>
    </message>
    <message>
        <source>Mobile view</source>
        <translation>手机监看</translation>
    </message>
    <message>
        <source>Private1</source>
        <translation>私有协议1</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>认证</translation>
    </message>
    <message>
        <source>Meari</source>
        <translation>Meari平台</translation>
    </message>
    <message>
        <source>SD Total</source>
        <translation>SD总容量</translation>
    </message>
    <message>
        <source>SD Available</source>
        <translation>SD可用</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>FTP Url</source>
        <translation>FTP地址</translation>
    </message>
    <message>
        <source>NAS Url</source>
        <translation>NAS地址</translation>
    </message>
    <message>
        <source>RTSP</source>
        <translation>RTSP连接</translation>
    </message>
    <message>
        <source>NetSdk</source>
        <translation>NetSdk连接</translation>
    </message>
    <message>
        <source>H5</source>
        <translation>H5连接</translation>
    </message>
    <message>
        <source>PTZ Type</source>
        <translation>云台类型</translation>
    </message>
    <message>
        <source>Custom Info</source>
        <translation>定制信息</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>NULL</source>
        <translation>空</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>System Info:</source>
        <translation>系统信息：</translation>
    </message>
    <message>
        <source>Real-time Resource</source>
        <translation>实时资源</translation>
    </message>
    <message>
        <source>Net Info:</source>
        <translation>网络信息：</translation>
    </message>
    <message>
        <source>Media Info:</source>
        <translation>媒体信息：</translation>
    </message>
    <message>
        <source>Storage:</source>
        <translation>存储：</translation>
    </message>
    <message>
        <source>Alarm Info:</source>
        <translation>报警信息：</translation>
    </message>
    <message>
        <source>Platform Info:</source>
        <translation>平台信息：</translation>
    </message>
    <message>
        <source>UserLink Info:</source>
        <translation>用户连接信息：</translation>
    </message>
    <message>
        <source>Dome Info:</source>
        <translation>球机信息：</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>支持</translation>
    </message>
    <message>
        <source>Not support</source>
        <translation>不支持</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>通道%1</translation>
    </message>
    <message>
        <source>Stream%1</source>
        <translation>码流%1</translation>
    </message>
    <message>
        <source>Wiper</source>
        <translation>雨刷</translation>
    </message>
    <message>
        <source>Non-Wiper</source>
        <translation>无雨刷</translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation>红外</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白光</translation>
    </message>
    <message>
        <source>Smart Light</source>
        <translation>智能补光</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Horizontal &amp; Vertical</source>
        <translation>水平和垂直</translation>
    </message>
</context>
<context>
    <name>FFmpegWidget</name>
    <message>
        <source>Recording could not start</source>
        <translation>录像无法开始</translation>
    </message>
    <message>
        <source>[DateTime]</source>
        <translation>[日期时间]</translation>
    </message>
    <message>
        <source>[Title]</source>
        <translation>[标题]</translation>
    </message>
    <message>
        <source>[Custom1]</source>
        <translation>[自定义1]</translation>
    </message>
    <message>
        <source>[Custom2]</source>
        <translation>[自定义2]</translation>
    </message>
    <message>
        <source>[Alarm]</source>
        <translation>[报警]</translation>
    </message>
    <message>
        <source>CH</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>FFmpeg libraries could not be loaded: %1</source>
        <translation>无法加载 FFmpeg 库：%1</translation>
    </message>
    <message>
        <source>Authentication failed</source>
        <translation>认证失败</translation>
    </message>
    <message>
        <source>Recording stopped: %1</source>
        <translation>录像已停止：%1</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>the folder cannot be written</source>
        <translation>文件夹无法写入</translation>
    </message>
    <message>
        <source>the disk reported an error</source>
        <translation>磁盘报告错误</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>文件无法写入</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written</source>
        <translation>文件夹 %1 无法写入</translation>
    </message>
    <message>
        <source>Snapshot could not be saved: %1</source>
        <translation>截图无法保存：%1</translation>
    </message>
</context>
<context>
    <name>VideoBox</name>
    <message>
        <source>Screen</source>
        <translation>画面</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Switch to %1 %2</source>
        <translation>切换到%1%2</translation>
    </message>
</context>
<context>
    <name>FFmpegWidgetContainer</name>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>SnapShot</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Screenshot current video</source>
        <translation>当前视频抓图</translation>
    </message>
    <message>
        <source>Screenshot all videos</source>
        <translation>全部视频抓图</translation>
    </message>
    <message>
        <source>Open screenshot directory</source>
        <translation>打开抓图目录</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Start recording MP4</source>
        <translation>开始录制MP4</translation>
    </message>
    <message>
        <source>Record stop</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <source>Open video directory</source>
        <translation>打开录像目录</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>码流</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Third stream</source>
        <translation>第三码流</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Channel_1</source>
        <translation>通道1</translation>
    </message>
    <message>
        <source>Channel_2</source>
        <translation>通道2</translation>
    </message>
    <message>
        <source>Decoder</source>
        <translation>解码</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>GPU</source>
        <translation>GPU</translation>
    </message>
</context>
<context>
    <name>VideoFFmpeg</name>
    <message>
        <source>CH %1</source>
        <translation>通道 %1</translation>
    </message>
</context>
<context>
    <name>FormParamVideoView</name>
    <message>
        <source>CH %1</source>
        <translation>通道 %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
</context>
<context>
    <name>FormParamMobileView</name>
    <message>
        <source>Enable Mobile Monitoring</source>
        <translation>启用手机监控</translation>
    </message>
    <message>
        <source>UID:</source>
        <translation>设备UID：</translation>
    </message>
    <message>
        <source>Scan The QR Code To Add Device</source>
        <translation>扫描二维码添加设备</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>QR code generation failure!</source>
        <translation>二维码生成失败！</translation>
    </message>
</context>
<context>
    <name>FormParamOnvif</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Time Synchronization</source>
        <translation>时间同步</translation>
    </message>
    <message>
        <source>Parameter Synchronization</source>
        <translation>参数同步</translation>
    </message>
    <message>
        <source>Identity Authentication</source>
        <translation>身份认证</translation>
    </message>
    <message>
        <source>IP compatible mode</source>
        <translation>IP兼容模式</translation>
    </message>
</context>
<context>
    <name>FormParamPlatform</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Identity Authentication</source>
        <translation>身份认证</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>The port in error!</source>
        <translation>端口错误！</translation>
    </message>
</context>
<context>
    <name>FormParamRtmp</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Stream Type:</source>
        <translation>码流类型：</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>App Name:</source>
        <translation>应用名称：</translation>
    </message>
    <message>
        <source>Stream ID:</source>
        <translation>流ID：</translation>
    </message>
    <message>
        <source>Stream%1</source>
        <translation>码流%1</translation>
    </message>
    <message>
        <source>Server special characters exist!</source>
        <translation>服务器存在特殊字符！</translation>
    </message>
    <message>
        <source>The app name special characters exist!</source>
        <translation>应用名称存在特殊字符！</translation>
    </message>
    <message>
        <source>The stream ID special characters exist!</source>
        <translation>流ID存在特殊字符！</translation>
    </message>
    <message>
        <source>Port in error!</source>
        <translation>端口错误！</translation>
    </message>
    <message>
        <source>The push address is too long!</source>
        <translation>推流地址过长！</translation>
    </message>
</context>
<context>
    <name>FormParamRtp</name>
    <message>
        <source>Send Stream:</source>
        <translation>发送码流：</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>MTU:</source>
        <translation>MTU值：</translation>
    </message>
    <message>
        <source>Stream%1</source>
        <translation>码流%1</translation>
    </message>
    <message>
        <source>IP address error!</source>
        <translation>IP地址错误！</translation>
    </message>
    <message>
        <source>The port in error!</source>
        <translation>端口错误！</translation>
    </message>
    <message>
        <source>The mtu in error!</source>
        <translation>MTU错误！</translation>
    </message>
</context>
<context>
    <name>FormParamRtsp</name>
    <message>
        <source>Identity Authentication</source>
        <translation>身份认证</translation>
    </message>
    <message>
        <source>RTSP Port:</source>
        <translation>RTSP端口：</translation>
    </message>
    <message>
        <source>RTSPS Port:</source>
        <translation>RTSPS端口：</translation>
    </message>
    <message>
        <source>Video Control Identifier:</source>
        <translation>视频控制标识符：</translation>
    </message>
    <message>
        <source>Audio Control Identifier:</source>
        <translation>音频控制标识符：</translation>
    </message>
    <message>
        <source>Talkback Control indentifier:</source>
        <translation>对讲控制标识符：</translation>
    </message>
    <message>
        <source>(Empty string represents default value)</source>
        <translation>（空字符串表示默认值）</translation>
    </message>
    <message>
        <source>MTU:</source>
        <translation>MTU值：</translation>
    </message>
    <message>
        <source>The port in error!</source>
        <translation>端口错误！</translation>
    </message>
    <message>
        <source>The control identifier is too long!</source>
        <translation>控制标识符过长！</translation>
    </message>
    <message>
        <source>The mtu in error!</source>
        <translation>MTU错误！</translation>
    </message>
    <message>
        <source>RTSP main stream path:</source>
        <translation>RTSP主码流路径：</translation>
    </message>
    <message>
        <source>RTSP sub stream path:</source>
        <translation>RTSP子码流路径：</translation>
    </message>
    <message>
        <source>RTSPS main stream path:</source>
        <translation>RTSPS主码流路径：</translation>
    </message>
    <message>
        <source>RTSPS sub stream path:</source>
        <translation>RTSPS子码流路径：</translation>
    </message>
    <message>
        <source>CGI main stream snapshot path:</source>
        <translation>CGI主码流抓图路径：</translation>
    </message>
    <message>
        <source>CGI sub stream snapshot path:</source>
        <translation>CGI子码流抓图路径：</translation>
    </message>
</context>
<context>
    <name>ClickableLineEdit</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>FormParamFtp</name>
    <message>
        <source>Server URL:</source>
        <translation>服务器地址：</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>(Support $DATE, $IP and $TITLE wildcards)</source>
        <translation>(支持 $DATE、$IP 和 $TITLE 通配符)</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>(unchanged)</source>
        <translation>(未更改)</translation>
    </message>
    <message>
        <source>FTP Test</source>
        <translation>FTP测试</translation>
    </message>
    <message>
        <source>The server port in error!</source>
        <translation>服务器端口错误！</translation>
    </message>
    <message>
        <source>Server url special characters exist!</source>
        <translation>服务器地址存在特殊字符！</translation>
    </message>
    <message>
        <source>Server url is too long!</source>
        <translation>服务器地址过长！</translation>
    </message>
    <message>
        <source>Account special characters exist!</source>
        <translation>账号存在特殊字符！</translation>
    </message>
    <message>
        <source>Account is too long!</source>
        <translation>账号过长！</translation>
    </message>
    <message>
        <source>Password special characters exist!</source>
        <translation>密码存在特殊字符！</translation>
    </message>
    <message>
        <source>Password is too long!</source>
        <translation>密码过长！</translation>
    </message>
    <message>
        <source>Path is too long!</source>
        <translation>路径过长！</translation>
    </message>
    <message>
        <source>Ftp test failure!</source>
        <translation>FTP测试失败！</translation>
    </message>
    <message>
        <source>FTP Testing...</source>
        <translation>FTP测试中...</translation>
    </message>
    <message>
        <source>Ftp test success!</source>
        <translation>FTP测试成功！</translation>
    </message>
</context>
<context>
    <name>FormParamNas</name>
    <message>
        <source>Total Capacity:</source>
        <translation>总容量：</translation>
    </message>
    <message>
        <source>M</source>
        <translation>兆字节</translation>
    </message>
    <message>
        <source>Available Space:</source>
        <translation>可用空间：</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>(NFS:cat /etc/exports)</source>
        <translation>(NFS：见 /etc/exports)</translation>
    </message>
    <message>
        <source>Server address is too long!</source>
        <translation>服务器地址过长！</translation>
    </message>
    <message>
        <source>Server url special characters exist!</source>
        <translation>服务器地址存在特殊字符！</translation>
    </message>
    <message>
        <source>Path is too long!</source>
        <translation>路径过长！</translation>
    </message>
    <message>
        <source>Path special characters exist!</source>
        <translation>路径存在特殊字符！</translation>
    </message>
</context>
<context>
    <name>FormParamSd</name>
    <message>
        <source>Total Capacity:</source>
        <translation>总容量：</translation>
    </message>
    <message>
        <source>M</source>
        <translation>兆字节</translation>
    </message>
    <message>
        <source>Available Space:</source>
        <translation>可用空间：</translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>No memory card!</source>
        <translation>未检测到存储卡！</translation>
    </message>
    <message>
        <source>Formatting successfully!</source>
        <translation>格式化成功！</translation>
    </message>
    <message>
        <source>Formatting failure!</source>
        <translation>格式化失败！</translation>
    </message>
    <message>
        <source>Formatting erases everything on the memory card of every checked device. Continue?</source>
        <translation>格式化将清除所有已勾选设备存储卡上的全部内容。是否继续？</translation>
    </message>
    <message>
        <source>Formatting...</source>
        <translation>正在格式化...</translation>
    </message>
</context>
<context>
    <name>FormParamWifi</name>
    <message>
        <source>The WPA password must be 8 to 63 characters long!</source>
        <translation>WPA密码长度必须为8到63个字符！</translation>
    </message>
    <message>
        <source>The WEP key must be 5 or 13 characters, or 10 or 26 hexadecimal digits!</source>
        <translation>WEP密钥必须为5或13个字符，或10或26位十六进制数字！</translation>
    </message>
    <message>
        <source>WIFI</source>
        <translation>WIFI</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Watch AP</source>
        <translation>监视AP</translation>
    </message>
    <message>
        <source>Authentication Type:</source>
        <translation>认证方式：</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>网络名称(SSID)：</translation>
    </message>
    <message>
        <source>(unchanged)</source>
        <translation>(未更改)</translation>
    </message>
    <message>
        <source>view</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Encryption Method:</source>
        <translation>加密方式：</translation>
    </message>
    <message>
        <source>IPv4 Address</source>
        <translation>IPv4地址</translation>
    </message>
    <message>
        <source>DHCP(Obtain IP Address Automatically)</source>
        <translation>DHCP(自动获取IP地址)</translation>
    </message>
    <message>
        <source>Static IP(Confiture the IP address manually)</source>
        <translation>静态IP(手动配置IP地址)</translation>
    </message>
    <message>
        <source>IPv4 Address:</source>
        <translation>IPv4地址：</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>IPv4 Default Gateway:</source>
        <translation>IPv4默认网关：</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Automatically obtain DNS Server</source>
        <translation>自动获取DNS服务器</translation>
    </message>
    <message>
        <source>Static DNS Server</source>
        <translation>静态DNS服务器</translation>
    </message>
    <message>
        <source>DHCP DNS Server:</source>
        <translation>DHCP DNS服务器：</translation>
    </message>
    <message>
        <source>Preferred DNS Server:</source>
        <translation>首选DNS服务器：</translation>
    </message>
    <message>
        <source>Alternative DNS Server:</source>
        <translation>备用DNS服务器：</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>OPEN</translation>
    </message>
    <message>
        <source>SHARED</source>
        <translation>SHARED</translation>
    </message>
    <message>
        <source>ssid error!</source>
        <translation>SSID错误！</translation>
    </message>
    <message>
        <source>IPv4 address error!</source>
        <translation>IPv4地址错误！</translation>
    </message>
    <message>
        <source>IPv4 subnet mask error!</source>
        <translation>IPv4子网掩码错误！</translation>
    </message>
    <message>
        <source>IPv4 gatway error!</source>
        <translation>IPv4网关错误！</translation>
    </message>
    <message>
        <source>DNS1 error!</source>
        <translation>DNS1错误！</translation>
    </message>
    <message>
        <source>DNS2 error!</source>
        <translation>DNS2错误！</translation>
    </message>
    <message>
        <source>Device is online!</source>
        <translation>设备已连接！</translation>
    </message>
    <message>
        <source>The device is not online!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Presence of illegal parameters!</source>
        <translation>存在非法参数！</translation>
    </message>
    <message>
        <source>WIFI Scan</source>
        <translation>WIFI扫描</translation>
    </message>
</context>
<context>
    <name>FormParamWifiAp</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>网络名称(SSID)：</translation>
    </message>
    <message>
        <source>(unchanged)</source>
        <translation>(未更改)</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>信道：</translation>
    </message>
    <message>
        <source>Gateway Address:</source>
        <translation>网关地址：</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Connection Count:</source>
        <translation>连接数：</translation>
    </message>
    <message>
        <source>ssid error!</source>
        <translation>SSID错误！</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Invalid default gateway!</source>
        <translation>默认网关无效！</translation>
    </message>
    <message>
        <source>WIFI Connections</source>
        <translation>WIFI连接</translation>
    </message>
</context>
<context>
    <name>FormParamWifiApConnect</name>
    <message>
        <source>IPv4 Address</source>
        <translation>IPv4地址</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>FormParamWifiScan</name>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>信道</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Authentication Type</source>
        <translation>认证方式</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>加密</translation>
    </message>
    <message>
        <source>Strength(dBm)</source>
        <translation>信号强度(dBm)</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>正在扫描...</translation>
    </message>
</context>
<context>
    <name>FormParamAlarmCenter</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Server Address:</source>
        <translation>服务器地址：</translation>
    </message>
    <message>
        <source>Server address is too long!</source>
        <translation>服务器地址过长！</translation>
    </message>
    <message>
        <source>Server address special characters exist!</source>
        <translation>服务器地址存在特殊字符！</translation>
    </message>
    <message>
        <source>The port in error!</source>
        <translation>端口错误！</translation>
    </message>
</context>
<context>
    <name>FormParamDdns</name>
    <message>
        <source>Enable DDNS</source>
        <translation>启用DDNS</translation>
    </message>
    <message>
        <source>DDNS Server:</source>
        <translation>DDNS服务器：</translation>
    </message>
    <message>
        <source>Server Port:</source>
        <translation>服务器端口：</translation>
    </message>
    <message>
        <source>Domain Name:</source>
        <translation>域名：</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账户：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Check Interval:</source>
        <translation>检测间隔：</translation>
    </message>
    <message>
        <source>(min)</source>
        <translation>(分钟)</translation>
    </message>
    <message>
        <source>The server port in error!</source>
        <translation>服务器端口错误！</translation>
    </message>
    <message>
        <source>Domain name is too long!</source>
        <translation>域名过长！</translation>
    </message>
    <message>
        <source>Account is too long!</source>
        <translation>账户过长！</translation>
    </message>
    <message>
        <source>Password is too long!</source>
        <translation>密码过长！</translation>
    </message>
    <message>
        <source>The check interval in error!</source>
        <translation>检测间隔错误！</translation>
    </message>
    <message>
        <source>Domain name special characters exist!</source>
        <translation>域名存在特殊字符！</translation>
    </message>
    <message>
        <source>Account special characters exist!</source>
        <translation>账户存在特殊字符！</translation>
    </message>
    <message>
        <source>Password special characters exist!</source>
        <translation>密码存在特殊字符！</translation>
    </message>
</context>
<context>
    <name>FormParamHttps</name>
    <message>
        <source>HTTPS Ceritificate:</source>
        <translation>HTTPS证书：</translation>
    </message>
    <message>
        <source>(xxx.crt)</source>
        <translation>(xxx.crt 文件)</translation>
    </message>
    <message>
        <source>All Files (*.*);;Upload Files (*.crt);</source>
        <translation>所有文件 (*.*);;上传文件 (*.crt);</translation>
    </message>
    <message>
        <source>Selected file is not a xxx.crt file!</source>
        <translation>所选文件不是xxx.crt文件！</translation>
    </message>
    <message>
        <source>HTTPS Private Key:</source>
        <translation>HTTPS私钥：</translation>
    </message>
    <message>
        <source>(xxx.key)</source>
        <translation>(xxx.key 文件)</translation>
    </message>
    <message>
        <source>All Files (*.*);;Upload Files (*.key);</source>
        <translation>所有文件 (*.*);;上传文件 (*.key);</translation>
    </message>
    <message>
        <source>Selected file is not a xxx.key file!</source>
        <translation>所选文件不是xxx.key文件！</translation>
    </message>
    <message>
        <source>HTTPS Private KeyPassword:</source>
        <translation>HTTPS私钥密码：</translation>
    </message>
    <message>
        <source>(optional or xxx.pwd)</source>
        <translation>(可选或xxx.pwd)</translation>
    </message>
    <message>
        <source>All Files (*.*);;Upload Files (*.pwd);</source>
        <translation>所有文件 (*.*);;上传文件 (*.pwd);</translation>
    </message>
    <message>
        <source>Selected file is not a xxx.pwd file!</source>
        <translation>所选文件不是xxx.pwd文件！</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source>Server is restarting...</source>
        <translation>服务正在重启...</translation>
    </message>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel HTTPS 文件</translation>
    </message>
    <message>
        <source>The file name may hold only letters, digits, &apos;.&apos;, &apos;_&apos; and &apos;-&apos;!</source>
        <translation>文件名只能包含字母、数字、&apos;.&apos;、&apos;_&apos;和&apos;-&apos;！</translation>
    </message>
    <message>
        <source>File opening failed!</source>
        <translation>文件打开失败！</translation>
    </message>
    <message>
        <source>The file is too large!</source>
        <translation>文件过大！</translation>
    </message>
    <message>
        <source>The file is sent to the camera unencrypted over the network. Upload it?</source>
        <translation>该文件将以未加密方式通过网络发送到摄像机。是否上传？</translation>
    </message>
    <message>
        <source>Add success!</source>
        <translation>添加成功！</translation>
    </message>
    <message>
        <source>Setup Parameters</source>
        <translation>设置参数</translation>
    </message>
    <message>
        <source>The parameters are still being read. Please wait!</source>
        <translation>参数仍在读取中，请稍候！</translation>
    </message>
</context>
<context>
    <name>FormParamIpFiltering</name>
    <message>
        <source>Enable IP Address Filtering</source>
        <translation>启用IP地址过滤</translation>
    </message>
    <message>
        <source>Filter Type:</source>
        <translation>过滤类型：</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Enter IP Address:</source>
        <translation>输入IP地址：</translation>
    </message>
    <message>
        <source>Allow List</source>
        <translation>允许列表</translation>
    </message>
    <message>
        <source>Deny List</source>
        <translation>禁止列表</translation>
    </message>
    <message>
        <source>IP address error!</source>
        <translation>IP地址错误！</translation>
    </message>
    <message>
        <source>Address already exists in list!</source>
        <translation>地址已在列表中！</translation>
    </message>
    <message>
        <source>Please enter the allowed IP address!</source>
        <translation>请输入允许的IP地址！</translation>
    </message>
    <message>
        <source>The list is full! Delete an address first.</source>
        <translation>列表已满！请先删除一个地址。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>IP address filtering will be turned off! delete or not?</source>
        <translation>IP地址过滤将被关闭！是否删除？</translation>
    </message>
</context>
<context>
    <name>FormParamNetwork</name>
    <message>
        <source>The camera did not come back at its new address!</source>
        <translation>摄像机未在新地址上线！</translation>
    </message>
    <message>
        <source>IPv4 Address</source>
        <translation>IPv4地址</translation>
    </message>
    <message>
        <source>DHCP(Obtain IP Address Automatically)</source>
        <translation>DHCP(自动获取IP地址)</translation>
    </message>
    <message>
        <source>Static IP(Configure the IP address manually)</source>
        <translation>静态IP(手动配置IP地址)</translation>
    </message>
    <message>
        <source>IPv4 Address:</source>
        <translation>IPv4地址：</translation>
    </message>
    <message>
        <source>IPv4 Subnet Mask:</source>
        <translation>IPv4子网掩码：</translation>
    </message>
    <message>
        <source>IPv4 Gateway:</source>
        <translation>IPv4网关：</translation>
    </message>
    <message>
        <source>IPv6 Address:</source>
        <translation>IPv6地址：</translation>
    </message>
    <message>
        <source>IPv6 Subnet Mask:</source>
        <translation>IPv6子网掩码：</translation>
    </message>
    <message>
        <source>IPv6 Gateway:</source>
        <translation>IPv6网关：</translation>
    </message>
    <message>
        <source>Enable Delay Fix IP Mode (To keep your system more stable!)</source>
        <translation>启用延时固定IP模式(使系统更稳定！)</translation>
    </message>
    <message>
        <source>DHCP IP Fix Time:</source>
        <translation>DHCP IP固定时间：</translation>
    </message>
    <message>
        <source>(0-48)h</source>
        <translation>(0-48)小时</translation>
    </message>
    <message>
        <source>Hostname:</source>
        <translation>主机名：</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>MAC地址：</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Automatically obtain DNS Server</source>
        <translation>自动获取DNS服务器</translation>
    </message>
    <message>
        <source>Static DNS Server</source>
        <translation>静态DNS服务器</translation>
    </message>
    <message>
        <source>DHCP DNS Server:</source>
        <translation>DHCP DNS服务器：</translation>
    </message>
    <message>
        <source>Preferred DNS Server:</source>
        <translation>首选DNS服务器：</translation>
    </message>
    <message>
        <source>Alternative DNS Server:</source>
        <translation>备用DNS服务器：</translation>
    </message>
    <message>
        <source>IPv6 address error!</source>
        <translation>IPv6地址错误！</translation>
    </message>
    <message>
        <source>IPv6 subnet mask is empty!</source>
        <translation>IPv6子网掩码为空！</translation>
    </message>
    <message>
        <source>IPv6 Gateway error!</source>
        <translation>IPv6网关错误！</translation>
    </message>
    <message>
        <source>Hostname is too long!</source>
        <translation>主机名过长！</translation>
    </message>
    <message>
        <source>IPv4 address error!</source>
        <translation>IPv4地址错误！</translation>
    </message>
    <message>
        <source>IPv4 subnet mask error!</source>
        <translation>IPv4子网掩码错误！</translation>
    </message>
    <message>
        <source>IPv4 gatway error!</source>
        <translation>IPv4网关错误！</translation>
    </message>
    <message>
        <source>DNS1 error!</source>
        <translation>DNS1错误!</translation>
    </message>
    <message>
        <source>DNS2 error!</source>
        <translation>DNS2错误!</translation>
    </message>
    <message>
        <source>Presence of illegal parameters!</source>
        <translation>存在非法参数！</translation>
    </message>
    <message>
        <source>Mac addr error!</source>
        <translation>MAC地址错误！</translation>
    </message>
    <message>
        <source>The address changes: waiting for the camera...</source>
        <translation>地址已更改：正在等待摄像机...</translation>
    </message>
</context>
<context>
    <name>FormParamPort</name>
    <message>
        <source>Http Port:</source>
        <translation>HTTP端口：</translation>
    </message>
    <message>
        <source>Listen Port:</source>
        <translation>监听端口：</translation>
    </message>
    <message>
        <source>Update Port:</source>
        <translation>升级端口：</translation>
    </message>
    <message>
        <source>Https Port:</source>
        <translation>HTTPS端口：</translation>
    </message>
    <message>
        <source>Multicast ttl:</source>
        <translation>组播TTL：</translation>
    </message>
    <message>
        <source>The http port in error!</source>
        <translation>HTTP端口错误！</translation>
    </message>
    <message>
        <source>The listen port in error!</source>
        <translation>监听端口错误！</translation>
    </message>
    <message>
        <source>The update port in error!</source>
        <translation>升级端口错误！</translation>
    </message>
    <message>
        <source>The https port in error!</source>
        <translation>HTTPS端口错误！</translation>
    </message>
    <message>
        <source>The multicast ttl in error!</source>
        <translation>组播TTL错误！</translation>
    </message>
    <message>
        <source>The port parameters cannot be the same!</source>
        <translation>端口参数不能相同！</translation>
    </message>
    <message>
        <source>Port in use!</source>
        <translation>端口已被占用！</translation>
    </message>
    <message>
        <source>Server is restarting...</source>
        <translation>服务正在重启...</translation>
    </message>
    <message>
        <source>The camera did not come back on its new port!</source>
        <translation>摄像机未在新端口上线！</translation>
    </message>
</context>
<context>
    <name>FormParamSmtp</name>
    <message>
        <source>SMTP Server Address:</source>
        <translation>SMTP服务器地址：</translation>
    </message>
    <message>
        <source>SMTP Server Port:</source>
        <translation>SMTP服务器端口：</translation>
    </message>
    <message>
        <source>Sender E-mail Address:</source>
        <translation>发件人邮箱地址：</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账户：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>(Use &quot;;&quot; To sperate each address)</source>
        <translation>(使用&quot;;&quot;分隔各个地址)</translation>
    </message>
    <message>
        <source>Recipient E-mail Address:</source>
        <translation>收件人邮箱地址：</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>标题：</translation>
    </message>
    <message>
        <source>Enable SSL</source>
        <translation>启用SSL</translation>
    </message>
    <message>
        <source>Email Test</source>
        <translation>邮件测试</translation>
    </message>
    <message>
        <source>Server address is too long!</source>
        <translation>服务器地址过长！</translation>
    </message>
    <message>
        <source>The server port in error!</source>
        <translation>服务器端口错误！</translation>
    </message>
    <message>
        <source>Sender address is too long!</source>
        <translation>发件人地址过长！</translation>
    </message>
    <message>
        <source>Account is too long!</source>
        <translation>账户过长！</translation>
    </message>
    <message>
        <source>Password is too long!</source>
        <translation>密码过长！</translation>
    </message>
    <message>
        <source>Recipient address is too long!</source>
        <translation>收件人地址过长！</translation>
    </message>
    <message>
        <source>title is too long!</source>
        <translation>标题过长！</translation>
    </message>
    <message>
        <source>Server url special characters exist!</source>
        <translation>服务器地址存在特殊字符！</translation>
    </message>
    <message>
        <source>Sender addr special characters exist!</source>
        <translation>发件人地址存在特殊字符！</translation>
    </message>
    <message>
        <source>Account special characters exist!</source>
        <translation>账户存在特殊字符！</translation>
    </message>
    <message>
        <source>Password special characters exist!</source>
        <translation>密码存在特殊字符！</translation>
    </message>
    <message>
        <source>Recipient addr special characters exist!</source>
        <translation>收件人地址存在特殊字符！</translation>
    </message>
    <message>
        <source>Smtp test failure!</source>
        <translation>邮件测试失败！</translation>
    </message>
    <message>
        <source>Smtp Testing...</source>
        <translation>邮件测试中...</translation>
    </message>
    <message>
        <source>Smtp test success!</source>
        <translation>邮件测试成功！</translation>
    </message>
</context>
<context>
    <name>FormParamUart</name>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>数据位：</translation>
    </message>
    <message>
        <source>Stop Bit:</source>
        <translation>停止位：</translation>
    </message>
    <message>
        <source>Parity:</source>
        <translation>校验位：</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Constant 1</source>
        <translation>固定为1</translation>
    </message>
    <message>
        <source>Constant 0</source>
        <translation>固定为0</translation>
    </message>
    <message>
        <source>Channel%1</source>
        <translation>通道%1</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>通道%1</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source>Setup Parameters</source>
        <translation>设置参数</translation>
    </message>
    <message>
        <source>The parameters are still being read. Please wait!</source>
        <translation>参数仍在读取中，请稍候！</translation>
    </message>
</context>
<context>
    <name>NetworkForms</name>
    <message>
        <source>(unchanged unless typed)</source>
        <translation>(不输入则保持不变)</translation>
    </message>
</context>
<context>
    <name>FormParamSchedule</name>
    <message>
        <source>Schedule Name</source>
        <translation>计划名称</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Schedule name is too long!</source>
        <translation>计划名称过长！</translation>
    </message>
    <message>
        <source>Schedule Time</source>
        <translation>计划时间</translation>
    </message>
</context>
<context>
    <name>FormParamScheduleTime</name>
    <message>
        <source>Schedule Time</source>
        <translation>计划时间</translation>
    </message>
    <message>
        <source>Action Name</source>
        <translation>动作名称</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
</context>
<context>
    <name>FormParamTrigger</name>
    <message>
        <source>The sound module could not be loaded: the voice file is not played.</source>
        <translation>无法加载声音模块：无法播放语音文件。</translation>
    </message>
    <message>
        <source>Action Name</source>
        <translation>动作名称</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Trigger Type:</source>
        <translation>联动类型：</translation>
    </message>
    <message>
        <source>Trigger Name:</source>
        <translation>联动名称：</translation>
    </message>
    <message>
        <source>SD</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>NAS</source>
        <translation>NAS</translation>
    </message>
    <message>
        <source>Save Type:</source>
        <translation>存储方式：</translation>
    </message>
    <message>
        <source>Stream ID:</source>
        <translation>码流ID：</translation>
    </message>
    <message>
        <source>Straem ID:</source>
        <translation>码流ID：</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>间隔：</translation>
    </message>
    <message>
        <source>(1-3600)s</source>
        <translation>(1-3600)秒</translation>
    </message>
    <message>
        <source>Pre Record Time:</source>
        <translation>预录时间：</translation>
    </message>
    <message>
        <source>(0-5)s</source>
        <translation>(0-5)秒</translation>
    </message>
    <message>
        <source>RecordTime:</source>
        <translation>录像时长：</translation>
    </message>
    <message>
        <source>ActionTime:</source>
        <translation>动作时长：</translation>
    </message>
    <message>
        <source>(10-3600)s</source>
        <translation>(10-3600)秒</translation>
    </message>
    <message>
        <source>Record Audio:</source>
        <translation>录制音频：</translation>
    </message>
    <message>
        <source>Record TimeLapse:</source>
        <translation>延时录像：</translation>
    </message>
    <message>
        <source>Playback Frame Rate Type:</source>
        <translation>回放帧率类型：</translation>
    </message>
    <message>
        <source>Playback Frame Rate:</source>
        <translation>回放帧率：</translation>
    </message>
    <message>
        <source>PTZ Action Type:</source>
        <translation>云台动作类型：</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>编号：</translation>
    </message>
    <message>
        <source>I/O:</source>
        <translation>输入/输出：</translation>
    </message>
    <message>
        <source>Act Mode:</source>
        <translation>动作模式：</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>持续时间：</translation>
    </message>
    <message>
        <source>Min Action Time:</source>
        <translation>最短动作时间：</translation>
    </message>
    <message>
        <source>Flicker Frequency:</source>
        <translation>闪烁频率：</translation>
    </message>
    <message>
        <source>lightStatus:</source>
        <translation>灯光状态：</translation>
    </message>
    <message>
        <source>Voice File:</source>
        <translation>语音文件：</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Voice Count:</source>
        <translation>播放次数：</translation>
    </message>
    <message>
        <source>(1-20)</source>
        <translation>(1-20)次</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>激活</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>单次</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>持续</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Tour</source>
        <translation>巡航</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>轨迹</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>常闭</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>常开</translation>
    </message>
    <message>
        <source>Upload Files (*.mp3);;All File (*.*)</source>
        <translation>上传文件 (*.mp3);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>抓拍</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>PTZ</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>继电器</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>语音</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source>Action name is too long!</source>
        <translation>动作名称过长！</translation>
    </message>
    <message>
        <source>Action name is repeated, please re-enter!</source>
        <translation>动作名称重复，请重新输入！</translation>
    </message>
    <message>
        <source>Selected file is not a xxx.mp3 file!</source>
        <translation>所选文件不是 xxx.mp3 文件！</translation>
    </message>
    <message>
        <source>File opening failed!</source>
        <translation>文件打开失败！</translation>
    </message>
    <message>
        <source>The file is too large!</source>
        <translation>文件过大！</translation>
    </message>
    <message>
        <source>Add success!</source>
        <translation>添加成功！</translation>
    </message>
    <message>
        <source>Delete the voice file %1 on the checked cameras?</source>
        <translation>删除所选设备上的语音文件 %1？</translation>
    </message>
</context>
<context>
    <name>FormParamWeekTime</name>
    <message>
        <source>Alarm Time</source>
        <translation>报警时间</translation>
    </message>
    <message>
        <source>Full-time</source>
        <translation>全天</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The rows cannot show all that the camera holds on these days:
%1
Saving writes the rows&apos; times instead. Save?</source>
        <translation>以下日期中设备保存的内容超出各行所能显示的范围：
%1
保存将写入各行的时间。是否保存？</translation>
    </message>
</context>
<context>
    <name>WeekGrid</name>
    <message>
        <source>The start time cannot be 23:59!</source>
        <translation>开始时间不能为23:59！</translation>
    </message>
    <message>
        <source>Sunday:</source>
        <translation>星期日：</translation>
    </message>
    <message>
        <source>Monday:</source>
        <translation>星期一：</translation>
    </message>
    <message>
        <source>Tuesday:</source>
        <translation>星期二：</translation>
    </message>
    <message>
        <source>Wednesday:</source>
        <translation>星期三：</translation>
    </message>
    <message>
        <source>Thursday:</source>
        <translation>星期四：</translation>
    </message>
    <message>
        <source>Friday:</source>
        <translation>星期五：</translation>
    </message>
    <message>
        <source>Saturday:</source>
        <translation>星期六：</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>day %1</source>
        <translation>第%1天</translation>
    </message>
    <message>
        <source>%1 %2 to %3 %4</source>
        <translation>%1 %2 至 %3 %4</translation>
    </message>
    <message>
        <source> (off)</source>
        <translation>（关闭）</translation>
    </message>
    <message>
        <source> (type %1)</source>
        <translation>（类型 %1）</translation>
    </message>
    <message>
        <source> and </source>
        <translation> 和 </translation>
    </message>
    <message>
        <source>The camera&apos;s week has no room for another time range!</source>
        <translation>设备的周计划已没有空位再添加时间段！</translation>
    </message>
    <message>
        <source>The camera holds %1 on this day, more than the row can show. It stays as it is unless this row is changed: a save of a changed row writes the row&apos;s times instead.</source>
        <translation>设备在这一天保存了 %1，超出本行所能显示的内容。只要不修改本行，它将保持不变：保存修改过的本行时，将写入本行的时间。</translation>
    </message>
</context>
<context>
    <name>DetectionForm</name>
    <message>
        <source>Channel:</source>
        <translation>通道：</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>布防时间</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>持续时间：</translation>
    </message>
    <message>
        <source>(3-600)s</source>
        <translation>(3-600)秒</translation>
    </message>
    <message>
        <source>Action trigger</source>
        <translation>联动动作</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
</context>
<context>
    <name>FormParamIO</name>
    <message>
        <source>The device has no alarm input or output!</source>
        <translation>设备没有报警输入或输出！</translation>
    </message>
    <message>
        <source>Alarm In Port</source>
        <translation>报警输入</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Alarm Out Port</source>
        <translation>报警输出</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>常闭</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>常开</translation>
    </message>
</context>
<context>
    <name>FormParamMotionArea</name>
    <message>
        <source>Motion Area</source>
        <translation>移动侦测区域</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>灵敏度：</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>阈值：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>FormParamPtz</name>
    <message>
        <source>left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>up</source>
        <translation>上</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>down</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>变倍</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>聚焦</translation>
    </message>
    <message>
        <source>IRIS</source>
        <translation>光圈</translation>
    </message>
    <message>
        <source>Auto Track</source>
        <translation>自动跟踪</translation>
    </message>
    <message>
        <source>Wiper</source>
        <translation>雨刷</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Tour</source>
        <translation>巡航</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>轨迹</translation>
    </message>
</context>
<context>
    <name>FormParamPtzPreset</name>
    <message>
        <source>The preset name is too long!</source>
        <translation>预置点名称过长！</translation>
    </message>
    <message>
        <source>Preset ID</source>
        <translation>预置点编号</translation>
    </message>
    <message>
        <source>Preset Name</source>
        <translation>预置点名称</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Preset ID:</source>
        <translation>预置点编号：</translation>
    </message>
    <message>
        <source>Preset Name:</source>
        <translation>预置点名称：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>FormParamPtzTour</name>
    <message>
        <source>Tour ID</source>
        <translation>巡航编号</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Tour ID:</source>
        <translation>巡航编号：</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>间隔：</translation>
    </message>
    <message>
        <source>(Sec)</source>
        <translation>(秒)</translation>
    </message>
    <message>
        <source>Preset ID:</source>
        <translation>预置点编号：</translation>
    </message>
    <message>
        <source>Preset List:</source>
        <translation>预置点列表：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>FormParamPtzTrack</name>
    <message>
        <source>Track ID</source>
        <translation>轨迹编号</translation>
    </message>
    <message>
        <source>Track Name</source>
        <translation>轨迹名称</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Track ID:</source>
        <translation>轨迹编号：</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Track%1</source>
        <translation>轨迹%1</translation>
    </message>
    <message>
        <source>Ready to record,please wait!</source>
        <translation>准备录制，请稍候！</translation>
    </message>
    <message>
        <source>Recording!</source>
        <translation>正在录制！</translation>
    </message>
    <message>
        <source>Stop recording!</source>
        <translation>停止录制！</translation>
    </message>
</context>
<context>
    <name>FormParamDigitalZoom</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Maximum Multiple:</source>
        <translation>最大倍数：</translation>
    </message>
</context>
<context>
    <name>FormParamPtzSetup</name>
    <message>
        <source>Idle Action</source>
        <translation>空闲动作</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Action Type:</source>
        <translation>动作类型：</translation>
    </message>
    <message>
        <source>Action ID:</source>
        <translation>动作编号：</translation>
    </message>
    <message>
        <source>Wait Time:</source>
        <translation>等待时间：</translation>
    </message>
    <message>
        <source>(1-3600s)</source>
        <translation>(1-3600秒)</translation>
    </message>
    <message>
        <source>Power on Action</source>
        <translation>开机动作</translation>
    </message>
    <message>
        <source>Auto-Tracking</source>
        <translation>自动跟踪</translation>
    </message>
    <message>
        <source>Enable auto-tracking</source>
        <translation>启用自动跟踪</translation>
    </message>
    <message>
        <source>Target Lose Return Time:</source>
        <translation>目标丢失返回时间：</translation>
    </message>
    <message>
        <source>(10-120)s</source>
        <translation>(10-120)秒</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Tour</source>
        <translation>巡航</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>轨迹</translation>
    </message>
    <message>
        <source>Last Action</source>
        <translation>上次动作</translation>
    </message>
</context>
<context>
    <name>FormParamSpecialPreset</name>
    <message>
        <source>Enable Auto Tracking:</source>
        <translation>开启自动跟踪：</translation>
    </message>
    <message>
        <source>Disable Auto Tracking:</source>
        <translation>关闭自动跟踪：</translation>
    </message>
    <message>
        <source>Enable Auto Patrol:</source>
        <translation>开启自动巡航：</translation>
    </message>
    <message>
        <source>Enable Idle Action:</source>
        <translation>开启空闲动作：</translation>
    </message>
    <message>
        <source>Disable Idle Action:</source>
        <translation>关闭空闲动作：</translation>
    </message>
    <message>
        <source>Idle Action Type:</source>
        <translation>空闲动作类型：</translation>
    </message>
    <message>
        <source>Lens Init:</source>
        <translation>镜头初始化：</translation>
    </message>
    <message>
        <source>Reset Factory Default:</source>
        <translation>恢复出厂设置：</translation>
    </message>
    <message>
        <source>Start Wiper:</source>
        <translation>启动雨刷：</translation>
    </message>
</context>
<context>
    <name>AiDetectionForm</name>
    <message>
        <source>Human Vehicle Detection</source>
        <translation>人车检测</translation>
    </message>
    <message>
        <source>Cross Line Detection</source>
        <translation>越线检测</translation>
    </message>
    <message>
        <source>Perimeter Protection</source>
        <translation>周界防范</translation>
    </message>
    <message>
        <source>Face detection</source>
        <translation>人脸检测</translation>
    </message>
    <message>
        <source>Face Detection</source>
        <translation>人脸检测</translation>
    </message>
    <message>
        <source>Enabling Human Vehicle Detection</source>
        <translation>开启人车检测</translation>
    </message>
    <message>
        <source>Enabling Cross Line Detection</source>
        <translation>开启越线检测</translation>
    </message>
    <message>
        <source>Enabling Perimeter Protection</source>
        <translation>开启周界防范</translation>
    </message>
    <message>
        <source>Enabling Face detection</source>
        <translation>开启人脸检测</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source> will disable </source>
        <translation>将关闭</translation>
    </message>
    <message>
        <source>.Continue?</source>
        <translation>，是否继续？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source> are running，The operation is not allowed!</source>
        <translation>正在运行，不允许此操作！</translation>
    </message>
</context>
<context>
    <name>FormParamSmart</name>
    <message>
        <source>Show detection area border</source>
        <translation>显示检测区域边框</translation>
    </message>
    <message>
        <source>Image Blink:</source>
        <translation>画面闪烁：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Detection Area Box</source>
        <translation>检测区域框</translation>
    </message>
    <message>
        <source>Video Border</source>
        <translation>视频边框</translation>
    </message>
</context>
<context>
    <name>FormParamSmartArea</name>
    <message>
        <source>Regional parameters</source>
        <translation>区域参数</translation>
    </message>
    <message>
        <source>Rule:</source>
        <translation>规则：</translation>
    </message>
    <message>
        <source>Human detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Vehicle detection</source>
        <translation>车辆检测</translation>
    </message>
    <message>
        <source>Motorcycle detection</source>
        <translation>摩托车检测</translation>
    </message>
    <message>
        <source>Bicycle detection</source>
        <translation>自行车检测</translation>
    </message>
    <message>
        <source>Pet detection</source>
        <translation>宠物检测</translation>
    </message>
    <message>
        <source>Show Target box</source>
        <translation>显示目标框</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>持续时间：</translation>
    </message>
    <message>
        <source>(3-255)s</source>
        <translation>(3-255)秒</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>灵敏度：</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>阈值：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>FormParamLcd</name>
    <message>
        <source>Show Target box</source>
        <translation>显示目标框</translation>
    </message>
    <message>
        <source>Show rule line</source>
        <translation>显示规则线</translation>
    </message>
    <message>
        <source>Image Blink:</source>
        <translation>画面闪烁：</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>持续时间：</translation>
    </message>
    <message>
        <source>(3-255)s</source>
        <translation>(3-255)秒</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>灵敏度：</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>阈值：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Detection Area Box</source>
        <translation>检测区域框</translation>
    </message>
    <message>
        <source>Video Border</source>
        <translation>视频边框</translation>
    </message>
</context>
<context>
    <name>FormParamLcdArea</name>
    <message>
        <source>Regional parameters</source>
        <translation>区域参数</translation>
    </message>
    <message>
        <source>Rule:</source>
        <translation>规则：</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Human detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Vehicle detection</source>
        <translation>车辆检测</translation>
    </message>
    <message>
        <source>Motorcycle detection</source>
        <translation>摩托车检测</translation>
    </message>
    <message>
        <source>Bicycle detection</source>
        <translation>自行车检测</translation>
    </message>
    <message>
        <source>Pet detection</source>
        <translation>宠物检测</translation>
    </message>
    <message>
        <source>Direct:</source>
        <translation>方向：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>FormParamPid</name>
    <message>
        <source>Show Target box</source>
        <translation>显示目标框</translation>
    </message>
    <message>
        <source>Show Rule line</source>
        <translation>显示规则线</translation>
    </message>
    <message>
        <source>Image Blink:</source>
        <translation>画面闪烁：</translation>
    </message>
    <message>
        <source>Direct:</source>
        <translation>方向：</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>持续时间：</translation>
    </message>
    <message>
        <source>(3-255)s</source>
        <translation>(3-255)秒</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>灵敏度：</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>阈值：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Detection Area Box</source>
        <translation>检测区域框</translation>
    </message>
    <message>
        <source>Video Border</source>
        <translation>视频边框</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>进入</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>离开</translation>
    </message>
    <message>
        <source>Enter+Leave</source>
        <translation>进入+离开</translation>
    </message>
</context>
<context>
    <name>FormParamPidArea</name>
    <message>
        <source>Regional parameters</source>
        <translation>区域参数</translation>
    </message>
    <message>
        <source>Rule:</source>
        <translation>规则：</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Human detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Vehicle detection</source>
        <translation>车辆检测</translation>
    </message>
    <message>
        <source>Motorcycle detection</source>
        <translation>摩托车检测</translation>
    </message>
    <message>
        <source>Bicycle detection</source>
        <translation>自行车检测</translation>
    </message>
    <message>
        <source>Pet detection</source>
        <translation>宠物检测</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>FormParamFace</name>
    <message>
        <source>Show Face Score</source>
        <translation>显示人脸评分</translation>
    </message>
    <message>
        <source>Show Target box</source>
        <translation>显示目标框</translation>
    </message>
    <message>
        <source>Show detection area border</source>
        <translation>显示检测区域边框</translation>
    </message>
    <message>
        <source>Image Blink:</source>
        <translation>画面闪烁：</translation>
    </message>
    <message>
        <source>Snap Mode:</source>
        <translation>抓拍模式：</translation>
    </message>
    <message>
        <source>Preferred face count:</source>
        <translation>优选人脸数：</translation>
    </message>
    <message>
        <source>(1-3)</source>
        <translation>(1-3)张</translation>
    </message>
    <message>
        <source>Periodic time:</source>
        <translation>周期时间：</translation>
    </message>
    <message>
        <source>(1-1800)s</source>
        <translation>(1-1800)秒</translation>
    </message>
    <message>
        <source>Minimum Pixel:</source>
        <translation>最小像素：</translation>
    </message>
    <message>
        <source>Maximum Pixel:</source>
        <translation>最大像素：</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>持续时间：</translation>
    </message>
    <message>
        <source>(1-255)s</source>
        <translation>(1-255)秒</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>灵敏度：</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>阈值：</translation>
    </message>
    <message>
        <source>Image Upload:</source>
        <translation>图片上传：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Detection Area Box</source>
        <translation>检测区域框</translation>
    </message>
    <message>
        <source>Video Border</source>
        <translation>视频边框</translation>
    </message>
    <message>
        <source>Effect Priority</source>
        <translation>效果优先</translation>
    </message>
    <message>
        <source>Speed Priority</source>
        <translation>速度优先</translation>
    </message>
    <message>
        <source>Periodic Selection</source>
        <translation>周期优选</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>人脸</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原图</translation>
    </message>
    <message>
        <source>Face+Original</source>
        <translation>人脸+原图</translation>
    </message>
    <message>
        <source>The minimum pixel must not be greater than the maximum pixel!</source>
        <translation>最小像素不能大于最大像素！</translation>
    </message>
    <message>
        <source>Get Parameters</source>
        <translation>获取参数</translation>
    </message>
    <message>
        <source>Failed to get parameters!</source>
        <translation>获取参数失败！</translation>
    </message>
    <message>
        <source>Setup Parameters</source>
        <translation>设置参数</translation>
    </message>
</context>
<context>
    <name>FormParamFaceArea</name>
    <message>
        <source>Regional parameters</source>
        <translation>区域参数</translation>
    </message>
    <message>
        <source>Rule:</source>
        <translation>规则：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>CameraForm</name>
    <message>
        <source>Batch Save</source>
        <translation>批量保存</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>Email Test</source>
        <translation>邮件测试</translation>
    </message>
    <message>
        <source>FTP Test</source>
        <translation>FTP测试</translation>
    </message>
    <message>
        <source>Voice File Test</source>
        <translation>语音文件测试</translation>
    </message>
    <message>
        <source>Voice File Upload</source>
        <translation>语音文件上传</translation>
    </message>
    <message>
        <source>Voice File Delete</source>
        <translation>语音文件删除</translation>
    </message>
    <message>
        <source>Relay Activate</source>
        <translation>继电器激活</translation>
    </message>
    <message>
        <source>Relay Deactivate</source>
        <translation>继电器停用</translation>
    </message>
    <message>
        <source>Add Account</source>
        <translation>添加账户</translation>
    </message>
    <message>
        <source>Modify Account</source>
        <translation>修改账户</translation>
    </message>
    <message>
        <source>Delete Account</source>
        <translation>删除账户</translation>
    </message>
    <message>
        <source>Batch Command</source>
        <translation>批量命令</translation>
    </message>
    <message>
        <source>%1: %2 of %3...</source>
        <translation>%1：正在执行第 %2 台，共 %3 台...</translation>
    </message>
</context>
<context>
    <name>LaneWalk</name>
    <message>
        <source>Stopped. Written: %1. Not written: %2.</source>
        <translation>已停止。已写入：%1。未写入：%2。</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>无应答</translation>
    </message>
</context>
<context>
    <name>ProgramClose</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Closing %1</source>
        <translation>正在关闭 %1</translation>
    </message>
    <message>
        <source>PTZ stops: %1</source>
        <translation>云台停止命令：%1</translation>
    </message>
    <message>
        <source>Camera exchanges: %1</source>
        <translation>设备通信：%1</translation>
    </message>
    <message>
        <source>Not closed in time: %1</source>
        <translation>未能及时关闭：%1</translation>
    </message>
    <message>
        <source>The PTZ head of %1 may still be moving.</source>
        <translation>%1 的云台可能仍在转动。</translation>
    </message>
    <message>
        <source>Recording: %1</source>
        <translation>正在录像：%1</translation>
    </message>
</context>
<context>
    <name>BatchPopupClose</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1 is running. Cancel it and close the window?</source>
        <translation>%1 正在进行。是否取消并关闭窗口？</translation>
    </message>
</context>
</TS>