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
        <source>The device is upgrading. The changes will take effect after the next restart!</source>
        <translation>设备正在升级,更改将在下次启动后生效!</translation>
    </message>
</context>
<context>
    <name>FormTabParam</name>
    <message>
        <source>Logging in</source>
        <translation>登录中</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>The configuration forms of the selected camera appear here.</source>
        <translation>所选设备的配置页面显示在此处。</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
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
        <source>Unknown error:0x%1</source>
        <translation>未知错误:0x%1</translation>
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
    <name>FormTabSearch</name>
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
</context>
</TS>
