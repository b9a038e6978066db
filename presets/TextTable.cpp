// The text table: one constant array of rows, each holding Simplified Chinese, Traditional
// Chinese and English. Nothing here is built at run time.
//
// The texts stand exactly as the windows show them, unusual wording and punctuation
// included; do not tidy them. The printf fields of a row must be the same, in kind and
// order, in all three columns: callers format whichever column is current with the same
// arguments.
#include "presets/TextTable.h"

#include "presets/Language.h"

#include <cstddef>
#include <iterator>

namespace {

// Turns a row number and a language into a text that windows can show or use as a printf format.
// The one-argument Text adds the current language and hands over to the two-argument form, which
// checks both numbers and then reads one cell of kRows. The table is constant and the lookup
// changes nothing, so calls may come in any order. The pointers returned lead to string literals:
// they stay valid until the program ends, and callers must neither free nor write to them. This
// constant is the width of a row, and a language's number is directly its column.
constexpr int kColumns = 3;

// kRows[r - 1] is row r.
constexpr const char *kRows[][kColumns] = {
    // Program, connection state, Mode page
    /*   1 */ {"程序已经在运行!", "程序已經在運行!", "The Program is Running!"},
    /*   2 */ {"连接成功", "連接成功", "Successful"},
    /*   3 */ {"搜索中..", "搜索中..", "Search.."},
    /*   4 */ {"已暂停", "已暫停", "Suspended"},
    /*   5 */ {"语言", "語言", "Language"},
    /*   6 */ {"连接", "連接", "Connect"},
    /*   7 */ {"语言:", "語言:", "Language:"},
    /*   8 */ {"皮肤:", "皮膚:", "Skin:"},
    /*   9 */ {"模式:", "模式:", "Mode:"},
    /*  10 */ {"模式编号:", "模式編號:", "ModeNO.:"},
    /*  11 */ {"模式名称:", "模式名稱:", "ModeName:"},
    /*  12 */ {"保存", "保存", "Save"},
    /*  13 */ {"调用", "調用", "Call"},
    // Save page
    /*  14 */ {"电脑储存模式", "電腦儲存模式", "Local"},
    /*  15 */ {"电脑模式名称:", "電腦模式名稱:", "Local Mode Name:"},
    /*  16 */ {"保存模式到电脑", "保存模式到電腦", "Save Mode Local"},
    /*  17 */ {"删除电脑保存的模式", "刪除電腦保存的模式", "Del In Local"},
    /*  18 */ {"上传模式至设备", "上傳模式至設備", "Update To Equip"},
    /*  19 */ {"查找电脑模式", "查找電腦模式", "Find PC Mode"},
    /*  20 */ {"无效模式!", "無效模式!", "Invalid mode!"},
    // Progress texts
    /*  21 */ {"读取设备数据:%5.0f %%", "讀取設備數據:%5.0f %%", "Read Device Data:%5.0f %%"},
    /*  22 */ {"更新显示数据:%5.0f %%", "更新顯示數據:%5.0f %%", "Update Display Data:%5.0f %%"},
    /*  23 */ {"更新设备数据:%5.0f %%", "更新設備數據:%5.0f %%", "Update Device Data:%5.0f %%"},
    /*  24 */ {"保存设备数据:%5.0f %%", "保存設備數據:%5.0f %%", "Save Device Data:%5.0f %%"},
    /*  25 */ {"升级设备:%0.0f %%", "升級設備:%0.0f %%", "Updown Device:%0.0f %%"},
    /*  26 */ {"打开", "打開", "Open"},
    /*  27 */ {"提示!", "提示!", "Tip!"},
    /*  28 */ {"更新窗口中...", "更新窗口中...", "Update Windown ..."},
    /*  29 */ {"在线下载进度:%5.0f %%", "在線下載進度:%5.0f %%", "Onling_Update:%5.0f %%"},
    // Questions and messages
    /*  30 */ {"是否更新软件!", "是否更新軟件!", "Whether to update the software!"},
    /*  31 */ {"是否退出程序!", "是否退出程序!", "Whether to exit the program!"},
    /*  32 */ {"是否复位EQ", "是否復位EQ", "Whether to reset EQ"},
    /*  33 */ {"设备关闭调节!", "設備關閉調節!", "Equipment shut down regulation!"},
    /*  34 */ {"第%d条指令错误", "第%d條指令錯誤", "The first %d instruction error"},
    /*  35 */ {"保存失败!", "保存失败!", "Save Failed!"}, // simplified script in both columns
    /*  36 */ {"写入数据失败!", "寫入數據失敗!", "Write Data Failed!"},
    /*  37 */ {"读取数据失败!", "讀取數據失敗!", "Read Data Failed!"},
    /*  38 */ {"保存成功!", "保存成功!", "Save successfully!"},
    /*  39 */ {"是否另存为!", "是否另存為!", "Whether to save as!"},
    /*  40 */ {"无文件。", "無文件。", "No files。"},
    /*  41 */ {"数据有密码保护。", "數據有密碼保護。", "The data has a password ."},
    /*  42 */ {"文件版本错误。", "文件版本錯誤。", "Wrong file version。"},
    /*  43 */ {"请输入文件名!", "請輸入文件名!", "Please enter the file name!"},
    /*  44 */ {"文件已存在!\n 是否覆盖!", "文件已存在!\n 是否覆蓋!", "File already exists!\n Whether or not covered!"},
    /*  45 */ {"删除失败!\n 无文件!", "刪除失敗!\n 無文件!", "Delete failed.\n no files!"},
    /*  46 */ {"是否删除文件!", "是否刪除文件!", "Whether delete files!"},
    /*  47 */ {"设备未连接!", "設備未連接!", "No Device!"},
    /*  48 */ {"警告!", "警告", "Warning"},
    /*  49 */ {"文件格式错误!", "文件格式錯誤!", "File format error!"},
    /*  50 */ {"无法读取加密模式!", "無法讀取加密模式!", "Unable to read encrypted mode!"},
    /*  51 */ {"设备型号错误!", "設備型號錯誤!", "Equipment model is wrong!"},
    // Firmware and software upgrade
    /*  52 */ {"升级失败!", "升級失敗!", "Upgrade failed!"},
    /*  53 */ {"升级成功!", "升級成功!", "Upgrade success!"},
    /*  54 */ {"升级中断!", "升級中斷!", "Interrupt to upgrade!"},
    /*  55 */ {"正在升级!", "正在升級!", "In The Upgrade!"},
    /*  56 */
    {"文件不是DSP1升级包!请确认后重新升级!", "文件不是DSP1升級包!請確認後重新升級!",
     "File not DSP1 upgrade package!Please make sure the upgrade again!"},
    /*  57 */
    {"文件不是面板升级包!请确认后重新升级!", "文件不是面板升級包!請確認後重新升級!",
     "File not panel upgrade package!Please make sure the upgrade again!"},
    /*  58 */
    {"文件不是通信升级包!请确认后重新升级!", "文件不是通信升級包!請確認後重新升級!",
     "The file was not communication updates!Please make sure the upgrade again!"},
    /*  59 */
    {"文件不是DSP4升级包!请确认后重新升级!", "文件不是DSP4升級包!請確認後重新升級!",
     "File not DSP4 upgrade package!Please make sure the upgrade again!"},
    /*  60 */
    {"文件不是DSP5升级包!请确认后重新升级!", "文件不是DSP5升級包!請確認後重新升級!",
     "File not DSP5 upgrade package!Please make sure the upgrade again!"},
    /*  61 */ {"软件有更新,是否更新!", "軟件有更新,是否更新!", "Software update,Whether to update!"},
    /*  62 */
    {"更新失败!\r\n请以管理员身份运行软件!", "更新失敗!\r\n請以管理員身份運行軟件!",
     "Update failed!\r\nPlease run the software as an administrator!"},
    // Connection result
    /*  63 */ {"成功", "成功", "Succeed"},
    /*  64 */ {"失败", "失敗", "Fail"},
    /*  65 */ {"断开", "斷開", "Disconnect"},
    /*  66 */ {"就绪", "就緒", "Ready"},
    /*  67 */ {"输入不支持名称。", "輸入不支持名稱。", "Type in the name does not support."},
    // Channel pairing dialog; the traditional column reads "front left" in all six rows and
    // CH5 and CH6 read "rear right", so the dialog names its rows with TXT_BASIS_CHANNEL and the
    // channel names instead
    /*  68 */ {"选择以哪个通道为基准", "選擇以哪個通道為基準", "Choose what channel as a benchmark"},
    /*  69 */ {"以CH1前左为基准", "以CH1前左為基準", "Basis CH1 front left"},
    /*  70 */ {"以CH2前右为基准", "以CH2前左為基準", "Basis CH2 front right"},
    /*  71 */ {"以CH3后左为基准", "以CH3前左為基準", "Basis CH3 after left"},
    /*  72 */ {"以CH4后右为基准", "以CH4前左為基準", "Basis CH4 after right"},
    /*  73 */ {"以CH5后右为基准", "以CH5前左為基準", "Basis CH5 after right"},
    /*  74 */ {"以CH6后右为基准", "以CH6前左為基準", "Basis CH6 after right"},
    /*  75 */ {"确定修改", "確定修改", "Sure to modify"},
    /*  76 */ {"确定", "確定", "OK"},
    /*  77 */ {"退出", "退出", "exit"},
    // Equaliser page, channel names, crossover and limiter
    /*  78 */ {"GEQ模式", "GEQ模式", "GEQ Mode"},
    /*  79 */ {"PEQ模式", "PEQ模式", "PEQ Mode"},
    /*  80 */ {"均衡器", "均衡器", "Equalizer"},
    /*  81 */ {"分频器", "分頻器", "X Over"},
    /*  82 */ {"前左", "前左", "Front-Left"},
    /*  83 */ {"前右", "前右", "Front-Right"},
    /*  84 */ {"后左", "後左", "Rear-Left"},
    /*  85 */ {"后右", "後右", "Rear-Right"},
    /*  86 */ {"左低", "左低", "Left_Bass"},
    /*  87 */ {"右低", "右低", "Right_Bass"},
    /*  88 */ {"丽音", "麗音", "3D"},
    /*  89 */ {"低音", "低音", "DBB"},
    /*  90 */ {"0'", "0'", "0'"},
    /*  91 */ {"180'", "180'", "180'"},
    /*  92 */ {"高通", "高通", "HPF"},
    /*  93 */ {"频率:", "頻率:", "Freq:"},
    /*  94 */ {"类型:", "類型:", "Type:"},
    /*  95 */ {"斜率:", "斜率:", "Slope:"},
    /*  96 */ {"低通", "低通", "LPF"},
    /*  97 */ {"限幅器", "限幅器", "Limiter"},
    /*  98 */ {"限幅电平:", "限幅電平:", "DBu:"},
    /*  99 */ {"响应时间:", "響應時間:", "At.Time:"},
    /* 100 */ {"释放时间:", "釋放時間:", "Re.Time:"},
    // Main volume, delay page and link groups
    /* 101 */ {"主音量", "主音量", "MainVol"},
    /* 102 */ {"前声场", "前聲場", "Front"},
    /* 103 */ {"后声场", "後聲場", "Rear"},
    /* 104 */ {"整车", "整車", "All"},
    /* 105 */ {"低音", "低音", "Bass"},
    /* 106 */ {"延时设置", "延時設置", "Delay Set"},
    /* 107 */ {"复位输出", "復位輸出", "Reset Output"},
    /* 108 */ {"左右联调", "左右聯調", "Link L&R"},
    /* 109 */ {"毫秒", "毫秒", "MS"},
    /* 110 */ {"厘米", "厘米", "CM"},
    /* 111 */ {"英寸", "英寸", "IN"},
    /* 112 */ {"选项", "選項", "Option"},
    // Equaliser band table and filter types
    /* 113 */ {"标号", "標號", "No"},
    /* 114 */ {"频率", "頻率", "Freq"},
    /* 115 */ {"Q", "Q", "Q"},
    /* 116 */ {"增益", "增益", "Gain"},
    /* 117 */ {"复位", "復位", "RST"},
    /* 118 */ {"直通", "直通", "Pass"},
    /* 119 */ {"巴特沃斯", "巴特沃斯", "Butter"},
    /* 120 */ {"贝塞尔", "貝塞爾", "Bessel"},
    /* 121 */ {"宁克", "甯克", "Link"},
    // Modes, inputs and test signal
    /* 122 */ {"模式%d", "模式%d", "Mode%d"},
    /* 123 */ {"菜单", "菜單", "Menu"},
    /* 124 */ {"输入选择", "輸入選擇", "Input Select"},
    /* 125 */ {"高电平", "高電平", "High Level"},
    /* 126 */ {"低电平", "低電平", "Low Level"},
    /* 127 */ {"2进6出", "2進6出", "2 input 6 output"},
    /* 128 */ {"4进6出", "4進6出", "4 input 6 output"},
    /* 129 */ {"输入设置", "輸入設置", "Enter Set"},
    /* 130 */ {"测试设置", "測試設置", "Test Set"},
    /* 131 */ {"开始测试", "開始測試", "Start Test"},
    /* 132 */ {"停止测试", "停止測試", "Stop Test"},
    /* 133 */ {"高电平", "高電平", "High line"},
    /* 134 */ {"模式记忆", "模式記憶", "Memory"},
    /* 135 */ {"模式调用", "模式調用", "File Call"},

    // Rows of single windows
    /* TXT_CENTER            */ {"中置", "中置", "Center"},
    /* TXT_SUB               */ {"重低", "重低", "Sub"},
    /* TXT_MODEL_LANGUAGE    */ {"模式/语言", "模式/語言", "Model/Language"},
    /* TXT_SAVE_UPLOAD       */ {"保存/上传", "保存/上傳", "Save/UpLoad"},
    /* TXT_CONNECT_CLOUD     */ {"连接云服务器", "連接雲服務器", "Connect Cloud"},
    /* TXT_INPUT_SET         */ {"输入设置", "輸入設置", "Input Set"},
    /* TXT_NOISE_GATE        */ {"噪声门", "噪聲門", "Noise Gate"},
    /* TXT_UPDATE_SCENE_DATA */ {"更新场景数据:%5.0f %%", "更新場景數據:%5.0f %%", "Update Scene Data:%5.0f %%"},
    /* TXT_INVOCATION_FAILED */ {"调用模式失败!", "調用模式失敗!", "Invocation pattern of failure!"},
    /* TXT_ABOUT_MENU        */ {"关于 MVT330(&A)...", "關於 MVT330(&A)...", "&About MVT330..."},
    /* TXT_BASIS_CHANNEL     */ {"以CH%d%s为基准", "以CH%d%s為基準", "Basis CH%d %s"},
    /* TXT_NAME_HAS_FOLDER   */
    {"请输入不含文件夹的文件名!", "請輸入不含文件夾的文件名!", "Please enter a file name without a folder!"},
    /* TXT_UNDO_STEP           */ {"撤销: %s", "復原: %s", "Undo: %s"},
    /* TXT_REDO_STEP           */ {"重做: %s", "重做: %s", "Redo: %s"},
    /* TXT_STEP_BAND_FREQUENCY */ {"第%d段频率 (CH%d)", "第%d段頻率 (CH%d)", "band %d frequency on CH%d"},
    /* TXT_STEP_BAND_GAIN      */ {"第%d段增益 (CH%d)", "第%d段增益 (CH%d)", "band %d gain on CH%d"},
    /* TXT_STEP_BAND_Q         */ {"第%d段Q值 (CH%d)", "第%d段Q值 (CH%d)", "band %d Q on CH%d"},
    /* TXT_STEP_LEVEL          */ {"电平 (CH%d)", "電平 (CH%d)", "level on CH%d"},
    /* TXT_STEP_MUTE           */ {"静音 (CH%d)", "靜音 (CH%d)", "mute on CH%d"},
    /* TXT_STEP_DELAY          */ {"延时 (CH%d)", "延時 (CH%d)", "delay on CH%d"},
    /* TXT_STEP_HIGH_PASS      */ {"高通 (CH%d)", "高通 (CH%d)", "high-pass on CH%d"},
    /* TXT_STEP_LOW_PASS       */ {"低通 (CH%d)", "低通 (CH%d)", "low-pass on CH%d"},
    /* TXT_STEP_LIMITER        */ {"限幅器 (CH%d)", "限幅器 (CH%d)", "limiter on CH%d"},
    /* TXT_STEP_MAIN_VOLUME    */ {"主音量", "主音量", "main volume"},
    /* TXT_STEP_NOISE_GATE     */ {"噪声门", "噪聲門", "noise gate"},
    /* TXT_STEP_INPUT          */ {"输入", "輸入", "input"},
    /* TXT_STEP_SETTINGS_ON    */ {"%d项设置 (CH%d)", "%d項設置 (CH%d)", "%d settings on CH%d"},
    /* TXT_STEP_SETTINGS       */ {"%d项设置", "%d項設置", "%d settings"},
    /* TXT_SWITCH_TO_TUNING    */ {"切换到调音%s", "切換到調音%s", "Switch to tuning %s"},
    /* TXT_COPY_TUNING         */ {"把调音%s复制到%s", "把調音%s複製到%s", "Copy tuning %s to %s"},
    /* TXT_SAVE_TUNING         */
    {"把调音%s保存为模式文件", "把調音%s保存為模式文件", "Save tuning %s as a preset file"},
    /* TXT_COMPARE_TUNINGS     */ {"比较调音A和B", "比較調音A和B", "Differences between tunings A and B"},
    /* TXT_TUNINGS_EQUAL       */ {"调音A和B相同。", "調音A和B相同。", "Tunings A and B are the same."},
    /* TXT_OPEN_FILE_MENU      */ {"打开文件(&O)...", "打開檔案(&O)...", "&Open file..."},
    /* TXT_SAVE_FILE_MENU      */ {"保存文件(&S)", "儲存檔案(&S)", "&Save file"},
    /* TXT_UNSAVED_EDITS       */
    {"%s 有未保存的修改。是否保存？", "%s 有未儲存的修改。是否儲存？", "%s has unsaved changes. Save them?"},
    /* TXT_EQ_TOOLS            */ {"工具", "工具", "Tools"},
    /* TXT_IMPORT_FILTERS      */ {"导入滤波器...", "匯入濾波器...", "Import filters..."},
    /* TXT_EXPORT_FILTERS      */ {"导出滤波器...", "匯出濾波器...", "Export filters..."},
    /* TXT_LOAD_MEASUREMENT    */ {"载入测量曲线...", "載入量測曲線...", "Load measurement..."},
    /* TXT_REMOVE_MEASUREMENT  */ {"移除测量曲线", "移除量測曲線", "Remove measurement"},
    /* TXT_DISTANCES_BUTTON    */ {"距离...", "距離...", "Distances..."},
    /* TXT_DISTANCES_TITLE     */ {"由距离计算延时", "由距離計算延時", "Distances to delays"},
    /* TXT_DISTANCES_HINT      */
    {"输入各扬声器到聆听位置的距离。最远的扬声器延时为 0，其余扬声器延时到声音同时到达；留空的扬声器保持原延时。",
     "輸入各揚聲器到聆聽位置的距離。最遠的揚聲器延時為 0，其餘揚聲器延時到聲音同時到達；留空的揚聲器保持原延時。",
     "Enter each speaker's distance to the listening position. The farthest speaker gets no delay, the others are "
     "delayed so that all sound arrives together; a speaker left empty keeps its delay."},
    /* TXT_DISTANCE_OUTPUT     */ {"输出", "輸出", "Output"},
    /* TXT_DISTANCE_CM         */ {"距离 (厘米)", "距離 (厘米)", "Distance (cm)"},
    /* TXT_DISTANCE_INCH       */ {"距离 (英寸)", "距離 (英寸)", "Distance (in)"},
    /* TXT_DISTANCE_DELAY      */ {"延时 (毫秒)", "延時 (毫秒)", "Delay (ms)"},
    /* TXT_DISTANCE_ROUNDED    */ {"设定值 (毫秒)", "設定值 (毫秒)", "Rounded (ms)"},
    /* TXT_DISTANCE_ERROR      */ {"误差 (微秒)", "誤差 (微秒)", "Error (µs)"},
    /* TXT_AIR_TEMPERATURE     */ {"气温 (°C)", "氣溫 (°C)", "Air temperature (°C)"},
    /* TXT_SPEED_OF_SOUND      */ {"声速 %.1f 米/秒", "聲速 %.1f 米/秒", "Speed of sound %.1f m/s"},
    /* TXT_DISTANCE_KEPT       */ {"保持原延时", "保持原延時", "keeps its delay"},
    /* TXT_DISTANCE_BEYOND     */ {"超出最大延时", "超出最大延時", "beyond the limit"},
    /* TXT_DISTANCE_REFUSED    */ {"无效距离", "無效距離", "not a distance"},
    /* TXT_DISTANCE_BAD        */
    {"%s：请输入不小于 0 的距离。", "%s：請輸入不小於 0 的距離。", "%s: enter a distance of 0 or more."},
    /* TXT_TEMPERATURE_BAD     */
    {"气温：请输入 %.0f 到 %.0f °C 之间的数值。", "氣溫：請輸入 %.0f 到 %.0f °C 之間的數值。",
     "Air temperature: enter a value from %.0f to %.0f °C."},
    /* TXT_DELAY_BEYOND_LIMIT  */
    {"%s：所需延时超出设备的最大延时 %.3f 毫秒，无法应用。", "%s：所需延時超出設備的最大延時 %.3f 毫秒，無法套用。",
     "%s: the delay needed is beyond the device's longest delay of %.3f\u00a0ms; nothing can be applied."},
    /* TXT_DISTANCE_NONE       */ {"请至少输入一个距离。", "請至少輸入一個距離。", "Enter at least one distance."},
    /* TXT_DISTANCES_READY     */
    {"“应用”一次设定 %d 个延时，可撤销。", "「套用」一次設定 %d 個延時，可復原。",
     "Apply sets %d delays in one step that can be undone."},
    /* TXT_APPLY               */ {"应用", "套用", "Apply"},
    /* TXT_CANCEL              */ {"取消", "取消", "Cancel"},
    /* TXT_FILTER_TOO_MANY      */
    {"超过十个峰值滤波器：通道只有十段", "超過十個峰值濾波器：通道只有十段",
     "more than ten peaking filters: the channel has ten bands"},
    /* TXT_FILTER_NOT_PEAKING   */
    {"类型 %s 不是峰值滤波器 (PK)", "類型 %s 不是峰值濾波器 (PK)", "type %s is not a peaking filter (PK)"},
    /* TXT_FILTER_NO_STATE      */
    {"\"Filter:\" 之后应为 ON 或 OFF", "\"Filter:\" 之後應為 ON 或 OFF", "ON or OFF expected after \"Filter:\""},
    /* TXT_FILTER_MISSING       */ {"缺少 %s", "缺少 %s", "%s is missing"},
    /* TXT_FILTER_UNEXPECTED    */ {"无法识别 \"%s\"", "無法識別 \"%s\"", "\"%s\" is not understood"},
    /* TXT_FILTER_NOT_A_NUMBER  */ {"%s \"%s\" 不是数字", "%s \"%s\" 不是數字", "%s \"%s\" is not a number"},
    /* TXT_FILTER_NOT_POSITIVE  */
    {"%s %s 不是大于 0 的数", "%s %s 不是大於 0 的數", "%s %s is not a number above 0"},
    /* TXT_FILTER_PREAMP_IGNORED */ {"已忽略前级增益 %s", "已忽略前級增益 %s", "Preamp %s ignored"},
    /* TXT_FILTER_SWITCHED_OFF  */ {"滤波器已关闭，跳过", "濾波器已關閉，跳過", "filter switched off, skipped"},
    /* TXT_FILTER_CANNOT_OPEN   */ {"无法读取该文件。", "無法讀取該檔案。", "The file cannot be read."},
    /* TXT_FILTER_TOO_LARGE     */
    {"文件超过 1 MiB，不是滤波器列表。", "檔案超過 1 MiB，不是濾波器列表。",
     "The file is larger than 1 MiB: it is not a filter list."},
    /* TXT_FILTER_NOT_TEXT      */ {"该文件不是文本文件。", "該檔案不是文字檔。", "The file is not a text file."},
    /* TXT_FILTER_IMPORT_TITLE  */ {"导入滤波器", "匯入濾波器", "Import filters"},
    /* TXT_FILTER_IMPORT_SUMMARY */
    {"%d 个滤波器，写入 %s：", "%d 個濾波器，寫入 %s：", "%d filters for %s:"},
    /* TXT_FILTER_ZERO_BANDS    */
    {"第 %d 至 10 段设为 0 dB，频率和 Q 不变。", "第 %d 至 10 段設為 0 dB，頻率和 Q 不變。",
     "Bands %d to 10 are set to 0 dB; their frequency and Q stay."},
    /* TXT_FILTER_TO_PARAMETRIC */
    {"页面将切换到参量均衡模式。", "頁面將切換到參量均衡模式。", "The page switches to parametric mode."},
    /* TXT_FILTER_NOTHING       */
    {"该文件中没有可应用的滤波器。", "該檔案中沒有可套用的濾波器。", "Nothing in this file can be applied."},
    /* TXT_FIRST_FILTER_COLUMN  */ {"频段", "頻段", "Band"},
    {"行", "行", "Line"},
    {"文件频率", "檔案頻率", "File Fc"},
    {"文件增益", "檔案增益", "File gain"},
    {"文件 Q", "檔案 Q", "File Q"},
    {"设备频率", "設備頻率", "Device Fc"},
    {"设备增益", "設備增益", "Device gain"},
    {"设备 Q", "設備 Q", "Device Q"},
    /* TXT_FILTER_REASON_COLUMN */ {"原因", "原因", "Reason"},
    /* TXT_FILTER_SKIPPED_TITLE */ {"未应用的行：", "未套用的行：", "Lines not applied:"},
    /* TXT_FILTER_MORE_REFUSED  */ {"另有 %d 行被拒绝", "另有 %d 行被拒絕", "%d more lines refused"},
    /* TXT_CLOSE                */ {"关闭", "關閉", "Close"},
    /* TXT_FILTER_EXPORT_TITLE  */ {"导出滤波器", "匯出濾波器", "Export filters"},
    /* TXT_FILTER_NUMBERED_FORM */ {"滤波器设置文件 (*.txt)", "濾波器設定檔 (*.txt)", "Filter settings file (*.txt)"},
    /* TXT_FILTER_CONFIGURATION_FORM */
    {"均衡器配置 (*.txt)", "等化器設定 (*.txt)", "Equaliser configuration (*.txt)"},
    /* TXT_FILTER_FILES         */ {"滤波器列表 (*.txt)", "濾波器列表 (*.txt)", "Filter lists (*.txt)"},
    /* TXT_ALL_FILES            */ {"所有文件 (*.*)", "所有檔案 (*.*)", "All files (*.*)"},
    /* TXT_FILTER_WRITE_FAILED  */
    {"无法写入 %s，原有文件保持不变。", "無法寫入 %s，原有檔案保持不變。",
     "%s cannot be written; an existing file is kept."},
    /* TXT_MEASURED_CURVE      */ {"实测", "實測", "Measured"},
    /* TXT_PREDICTED_CURVE     */ {"预测", "預測", "Predicted"},
    /* TXT_PROPOSED_CURVE      */ {"建议", "建議", "Proposed"},
    /* TXT_MEASUREMENT_OFFSET  */ {"测量曲线偏移...", "量測曲線偏移...", "Measurement offset..."},
    /* TXT_MEASUREMENT_OFFSET_PROMPT */
    {"测量曲线上下移动 (dB)：", "量測曲線上下移動 (dB)：", "Move the measured curve up or down (dB):"},
    /* TXT_MEASUREMENT_FILTER  */
    {"测量数据 (*.txt *.frd)|*.txt *.frd|所有文件 (*)|*||", "量測資料 (*.txt *.frd)|*.txt *.frd|所有檔案 (*)|*||",
     "Measurements (*.txt *.frd)|*.txt *.frd|All files (*)|*||"},
    /* TXT_MEASUREMENT_NOT_LOADED */
    {"无法载入测量曲线 %s：", "無法載入量測曲線 %s：", "The measurement %s cannot be loaded:"},
    /* TXT_MEASUREMENT_CANNOT_READ */ {"文件无法读取。", "檔案無法讀取。", "The file cannot be read."},
    /* TXT_MEASUREMENT_TOO_LARGE */
    {"文件太大，不是测量数据。", "檔案太大，不是量測資料。", "The file is too large for a measurement."},
    /* TXT_MEASUREMENT_NOT_A_POINT */
    {"第%d行不是频率和电平。", "第%d行不是頻率和電平。", "Line %d is not a frequency and a level."},
    /* TXT_MEASUREMENT_BAD_FREQUENCY */
    {"第%d行的频率不是正数或不高于上一行。", "第%d行的頻率不是正數或不高於上一行。",
     "Line %d has a frequency that is not positive or not above the one before."},
    /* TXT_MEASUREMENT_BAD_LEVEL */
    {"第%d行的电平不是有效的分贝数。", "第%d行的電平不是有效的分貝數。",
     "Line %d has a level that is not a number of decibels."},
    /* TXT_MEASUREMENT_TOO_FEW_POINTS */
    {"文件中少于两个测量点。", "檔案中少於兩個量測點。", "The file holds fewer than two points."},
    /* TXT_FIT_MENU */ {"自动拟合...", "自動擬合...", "Fit..."},
    /* TXT_FIT_TITLE */ {"拟合均衡器 - CH%d", "擬合等化器 - CH%d", "Fit the equaliser - CH%d"},
    /* TXT_FIT_TARGET */ {"目标曲线", "目標曲線", "Target"},
    /* TXT_FIT_FLAT */ {"平直", "平直", "Flat"},
    /* TXT_FIT_HOUSE_CURVE */ {"倾斜与低频搁架", "傾斜與低頻擱架", "House curve"},
    /* TXT_FIT_TARGET_FILE */ {"目标文件", "目標檔案", "Target file"},
    /* TXT_FIT_CHOOSE_FILE */ {"选择...", "選擇...", "Choose..."},
    /* TXT_FIT_NO_FILE */ {"（未选择文件）", "（未選擇檔案）", "(no file chosen)"},
    /* TXT_FIT_TILT */ {"倾斜 (dB/倍频程)：", "傾斜 (dB/八度)：", "Tilt (dB/octave):"},
    /* TXT_FIT_SHELF */ {"低频搁架 (dB)：", "低頻擱架 (dB)：", "Low shelf (dB):"},
    /* TXT_FIT_CORNER */ {"搁架转折频率 (Hz)：", "擱架轉折頻率 (Hz)：", "Shelf corner (Hz):"},
    /* TXT_FIT_RANGE */ {"频率范围 (Hz)：", "頻率範圍 (Hz)：", "Range (Hz):"},
    /* TXT_FIT_SMOOTHING */ {"平滑：", "平滑：", "Smoothing:"},
    /* TXT_FIT_OCTAVE_FRACTION */ {"1/%d 倍频程", "1/%d 八度", "1/%d octave"},
    /* TXT_FIT_MAX_BOOST */ {"最大提升 (dB)：", "最大提升 (dB)：", "Largest boost (dB):"},
    /* TXT_FIT_MAX_CUT */ {"最大衰减 (dB)：", "最大衰減 (dB)：", "Largest cut (dB):"},
    /* TXT_FIT_LOCKED */ {"锁定的频段（保持原值）：", "鎖定的頻段（保持原值）：", "Locked bands (keep their values):"},
    /* TXT_FIT_RUN */ {"拟合", "擬合", "Fit"},
    /* TXT_FIT_STOP */ {"停止", "停止", "Stop"},
    /* TXT_FIT_BEFORE */
    {"拟合前：均方根 %.2f dB，最大偏差 %.1f dB", "擬合前：均方根 %.2f dB，最大偏差 %.1f dB",
     "Before: %.2f dB RMS, largest deviation %.1f dB"},
    /* TXT_FIT_AFTER */
    {"拟合后：均方根 %.2f dB，最大偏差 %.1f dB", "擬合後：均方根 %.2f dB，最大偏差 %.1f dB",
     "After: %.2f dB RMS, largest deviation %.1f dB"},
    /* TXT_FIT_STOPPED */ {"拟合已停止。", "擬合已停止。", "The fit was stopped."},
    /* TXT_FIT_OUTSIDE_RANGE */
    {"测量曲线不覆盖所选频率范围。", "量測曲線不涵蓋所選頻率範圍。", "The measurement does not cover the range."},
    /* TXT_FIT_BAD_INPUT */
    {"无法用这些设置拟合。", "無法用這些設定擬合。", "The fit cannot use these settings."},
    /* TXT_FIT_NEEDS_FILE */ {"请先选择目标文件。", "請先選擇目標檔案。", "Choose a target file first."},
    /* TXT_FIT_TARGET_NOT_LOADED */
    {"无法载入目标曲线 %s：", "無法載入目標曲線 %s：", "The target %s cannot be loaded:"},
    /* TXT_FIT_TO_PARAMETRIC */
    {"应用时页面切换到参数模式。", "套用時頁面切換到參數模式。", "Applying switches the page to parametric mode."},
    // Preset files and settings: a file of another register set, a read-only file, save as.
    /* TXT_PRESET_OTHER_VERSION */
    {"文件已损坏或属于其他版本：它没有本机型的全部设置。", "檔案已損壞或屬於其他版本：它沒有本機型的全部設定。",
     "The file is damaged or of another version: it does not hold this model's settings."},
    /* TXT_FILE_READ_ONLY */
    {"%s 是只读文件，不能保存。用“文件另存为...”保存到另一个文件吗？",
     "%s 是唯讀檔案，不能儲存。用「檔案另存為...」儲存到另一個檔案嗎？",
     "%s is read-only and cannot be saved. Save the changes in another file with \"Save file as...\"?"},
    /* TXT_SAVE_FILE_AS_MENU */ {"文件另存为(&A)...", "檔案另存為(&A)...", "Save file &as..."},
    /* TXT_SAVE_FILE_AS_TITLE */ {"文件另存为", "檔案另存為", "Save file as"},
    // The link.
    /* TXT_LINK_STILL_ENDING */
    {"与设备的上一个连接尚未结束，因此未建立新的连接。请重新启动程序后再连接。",
     "與設備的上一個連接尚未結束，因此未建立新的連接。請重新啟動程式後再連接。",
     "The previous connection to the processor has not ended yet, so no new one was started. Restart the program to "
     "connect again."},
    /* TXT_UNSENT_EDITS_QUESTION */
    {"设备已重新连接，但软件中有设备尚未收到的修改。要保留哪一方的设置？",
     "設備已重新連接，但軟體中有設備尚未收到的修改。要保留哪一方的設定？",
     "The processor is back, but the console holds changes the processor never received. Which settings should be "
     "kept?"},
    /* TXT_SEND_CONSOLE_SETTINGS */
    {"将软件的设置发送到设备", "將軟體的設定傳送到設備", "Send the console's settings to the processor"},
    /* TXT_TAKE_PROCESSOR_SETTINGS */ {"采用设备的设置", "採用設備的設定", "Take the processor's settings"},
    // Measurement and filter files that cannot be read as they stand.
    /* TXT_MEASUREMENT_FREQUENCY_RANGE */
    {"第%d行的频率不在 1 Hz 至 100 kHz 之间。", "第%d行的頻率不在 1 Hz 至 100 kHz 之間。",
     "Line %d has a frequency outside 1 Hz to 100 kHz."},
    /* TXT_FIT_NOT_COMPUTABLE */
    {"无法计算拟合：测量曲线或目标曲线给出的电平不是有效数字。",
     "無法計算擬合：量測曲線或目標曲線給出的電平不是有效數字。",
     "The fit cannot be computed: the measurement or the target gives levels that are not numbers."},
    /* TXT_FILTER_AMBIGUOUS_COMMA */
    {"%s \"%s\" 有歧义：逗号可能是千位分隔符，也可能是小数点", "%s \"%s\" 有歧義：逗號可能是千位分隔符，也可能是小數點",
     "%s \"%s\" is ambiguous: the comma may separate thousands or decimals"},
    /* TXT_FILTER_NO_CHANNEL */
    {"\"Channel:\" 未指明声道，其下的滤波器不导入", "\"Channel:\" 未指明聲道，其下的濾波器不匯入",
     "\"Channel:\" names no channel; the filters under it are not imported"},
    /* TXT_FILTER_OTHER_SECTION */
    {"属于 \"Channel: %s\"，不用于此输出", "屬於 \"Channel: %s\"，不用於此輸出",
     "for \"Channel: %s\", not for this output"},
    /* TXT_FILTER_SECTION_LABEL */ {"用于此输出的声道段：", "用於此輸出的聲道段：", "Section for this output:"},
    /* TXT_FILTER_SECTION_CHOOSE */ {"请选择声道段", "請選擇聲道段", "Choose a section"},
    /* TXT_FILTER_SECTION_ITEM */ {"Channel: %s（第 %d 行）", "Channel: %s（第 %d 行）", "Channel: %s (line %d)"},
    /* TXT_FILTER_SECTION_NEEDED */
    {"该文件包含多个声道的滤波器：请选择用于此输出的声道段。", "該檔案包含多個聲道的濾波器：請選擇用於此輸出的聲道段。",
     "The file holds filters for several channels: choose the section that goes to this output."},
    // The main window's mode commands while a preset file is open, and the compared tuning at
    // exit.
    /* TXT_NOT_WITH_FILE */
    {"打开模式文件时不可用：此操作会替换文件中的调音，或把调音存入模式而不是文件。",
     "開啟模式文件時不可用：此操作會替換文件中的調音，或把調音存入模式而不是文件。",
     "Not available while a preset file is open: it would replace the file's tuning, or store the tuning in a mode "
     "instead of the file."},
    /* TXT_UNSAVED_TUNING */
    {"调音%s与设备的设置不同且尚未保存，程序结束后将丢失。是否保存为模式文件？",
     "調音%s與設備的設定不同且尚未保存，程式結束後將遺失。是否保存為模式文件？",
     "Tuning %s differs from the processor's settings and has not been saved: it is lost when the program ends. "
     "Save it as a preset file?"},
    // Undo steps named by their action and the channels they touched, and the question before a
    // copy over a compared tuning that differs.
    /* TXT_STEP_RESET */ {"复位 (%s)", "復位 (%s)", "RST on %s"},
    /* TXT_STEP_PASS */ {"直通 (%s)", "直通 (%s)", "Pass on %s"},
    /* TXT_STEP_GRAPHIC_MODE */ {"切换到GEQ模式 (%s)", "切換到GEQ模式 (%s)", "GEQ mode on %s"},
    /* TXT_STEP_PARAMETRIC_MODE */ {"切换到PEQ模式 (%s)", "切換到PEQ模式 (%s)", "PEQ mode on %s"},
    /* TXT_STEP_PAIRING */ {"联调 CH%d → %s", "聯調 CH%d → %s", "pairing CH%d → %s"},
    /* TXT_STEP_IMPORT_FILTERS */ {"导入滤波器 (%s)", "匯入濾波器 (%s)", "import filters on %s"},
    /* TXT_STEP_FIT */ {"自动拟合 (%s)", "自動擬合 (%s)", "fit on %s"},
    /* TXT_STEP_DISTANCES */ {"由距离计算%d路延时", "由距離計算%d路延時", "distances, %d delays"},
    /* TXT_STEP_DISTANCES_ONE */ {"由距离计算延时 (CH%d)", "由距離計算延時 (CH%d)", "distances, delay on CH%d"},
    /* TXT_STEP_CHANNEL_SEPARATOR */ {"、", "、", ", "},
    /* TXT_STEP_LAST_CHANNEL */ {"%s和%s", "%s和%s", "%s and %s"},
    /* TXT_COPY_TUNING_QUESTION */
    {"用调音%s覆盖调音%s？调音%s中不同的设置将被替换（可以撤销）。",
     "用調音%s覆蓋調音%s？調音%s中不同的設定將被取代（可以復原）。",
     "Copy tuning %s over tuning %s? The settings of tuning %s that differ are replaced (Undo brings them back)."},
    // The connection: a processor that is present but may not be opened, on the connection
    // button and in full.
    /* TXT_NO_ACCESS */ {"无权访问", "無權存取", "No access"},
    /* TXT_DEVICE_NOT_OPENABLE */
    {"已找到处理器，但无权打开它。请安装 udev 规则 70-mvt330.rules，然后重新插入处理器；详见用户指南"
     "“Troubleshooting”中的“Permission denied”一节。",
     "已找到處理器，但無權開啟它。請安裝 udev 規則 70-mvt330.rules，然後重新插入處理器；詳見使用者指南"
     "「Troubleshooting」中的「Permission denied」一節。",
     "The processor was found but may not be opened. Install the udev rule 70-mvt330.rules and plug the "
     "processor in again; see \"Permission denied\" under \"Troubleshooting\" in the user guide."},
    // The differences between two register sets in the user's language, and the System
    // dialog's title. The English texts are those of the preset tool's list.
    /* TXT_DIFF_LINE          */ {"%s：%s → %s", "%s：%s → %s", "%s: %s → %s"},
    /* TXT_DIFF_HIGH_PASS     */ {"高通", "高通", "high-pass"},
    /* TXT_DIFF_LOW_PASS      */ {"低通", "低通", "low-pass"},
    /* TXT_DIFF_BAND          */ {"第%d段", "第%d段", "band %d"},
    /* TXT_DIFF_LEVEL_PHASE   */ {"电平和相位", "電平和相位", "level and phase"},
    /* TXT_DIFF_MUTE          */ {"静音", "靜音", "mute"},
    /* TXT_DIFF_DELAY         */ {"延时", "延時", "delay"},
    /* TXT_DIFF_LIMITER       */ {"限幅器", "限幅器", "limiter"},
    /* TXT_DIFF_MAIN_VOLUME   */ {"主音量", "主音量", "main volume"},
    /* TXT_DIFF_NOISE_GATE    */ {"噪声门", "噪聲門", "noise gate"},
    /* TXT_DIFF_INPUT_SOURCE  */ {"输入源", "輸入源", "input source"},
    /* TXT_DIFF_OFF           */ {"关闭", "關閉", "OFF"},
    /* TXT_DIFF_FILTER_OFF    */ {"关闭 (%s)", "關閉 (%s)", "OFF (%s)"},
    /* TXT_DIFF_CODE          */ {"代码 %d %s", "代碼 %d %s", "code %d %s"},
    /* TXT_DIFF_LEVEL_VALUE   */ {"%s，相位 %s", "%s，相位 %s", "%s, phase %s"},
    /* TXT_DIFF_ON            */ {"开", "開", "on"},
    /* TXT_DIFF_NOT_ON        */ {"关", "關", "off"},
    /* TXT_DIFF_DELAY_SAMPLES */ {"%s 毫秒 (%d 个采样)", "%s 毫秒 (%d 個取樣)", "%s ms (%d samples)"},
    /* TXT_DIFF_DELAY_SAMPLE  */ {"%s 毫秒 (1 个采样)", "%s 毫秒 (1 個取樣)", "%s ms (1 sample)"},
    /* TXT_DIFF_LIMITER_VALUE */
    {"限幅电平 %s dBu，响应时间 %s 毫秒，释放时间 %s", "限幅電平 %s dBu，響應時間 %s 毫秒，釋放時間 %s",
     "threshold %s dBu, attack %s ms, release %s"},
    /* TXT_DIFF_NO_INPUT      */ {"无", "無", "none"},
    /* TXT_DIFF_ABSENT        */ {"缺失", "缺失", "absent"},
    /* TXT_DIFF_REGISTER      */ {"寄存器 %d", "暫存器 %d", "register %d"},
    /* TXT_SYSTEM_TITLE       */ {"系统", "系統", "System"},
    // The fit dialog's table, linked outputs and a proposal left behind; the filter export's
    // file name and where it wrote.
    /* TXT_FIT_FREQUENCY_COLUMN */ {"频率 (Hz)", "頻率 (Hz)", "Frequency (Hz)"},
    /* TXT_FIT_Q_COLUMN */ {"Q", "Q", "Q"},
    /* TXT_FIT_GAIN_COLUMN */ {"增益 (dB)", "增益 (dB)", "Gain (dB)"},
    /* TXT_FIT_WAS_COLUMN */ {"原值 (Hz / Q / dB)", "原值 (Hz / Q / dB)", "Was (Hz / Q / dB)"},
    /* TXT_FIT_WAS_VALUE */ {"%s / %.2f / %.1f", "%s / %.2f / %.1f", "%s / %.2f / %.1f"},
    /* TXT_FIT_BAND_LOCKED */ {"已锁定，保持不变", "已鎖定，保持不變", "locked, kept"},
    /* TXT_FIT_BAND_UNCHANGED */ {"不变", "不變", "unchanged"},
    /* TXT_FIT_LINKED */
    {"联动的输出也会随之改变：%s", "連動的輸出也會隨之改變：%s", "Linked outputs change too: %s"},
    /* TXT_LIST_SEPARATOR */ {"、", "、", ", "},
    /* TXT_FIT_STALE */
    {"拟合后设置已更改：请重新按“拟合”后再应用。", "擬合後設定已變更：請重新按「擬合」後再套用。",
     "The settings changed after this fit: press \"Fit\" again before \"Apply\"."},
    /* TXT_FILTER_EXPORT_NAME */ {"CH%d %s 滤波器 %s", "CH%d %s 濾波器 %s", "CH%d %s filters %s"},
    /* TXT_FILTER_EXPORTED */
    {"CH%d 的频段已写入：\n%s", "CH%d 的頻段已寫入：\n%s", "The bands of CH%d were written to:\n%s"},
};

// Compares counts only, so it stops the build when a row is added to the table but not to the
// enumeration, or the other way round. It can't see order: a row put in at a different place in
// the two lists keeps the counts equal, yet shifts the texts of the rows between. Insert at the
// same place in both. The eight rows from TXT_FIRST_FILTER_COLUMN up to TXT_FILTER_REASON_COLUMN
// share one label but count singly. Within a row the commas matter too: neighbouring literals
// without a comma join into one text, as the long rows use on purpose.
static_assert(std::size(kRows) == TXT_ROW_END - TXT_FIRST_COMMON,
              "every row from TXT_FIRST_COMMON up to TXT_ROW_END needs its three texts");
// Pins the boundary between the numbered rows and the named ones. Row 135, "File Call", is the
// last numbered row and sits at index 134; TXT_CENTER must follow as row 136 at index 135, with no
// gap. A new row placed among the numbered ones would push TXT_LAST_COMMON to 136 and stop the
// build here, where the count above would still agree if both lists had grown. New texts therefore
// belong after row 135, which also keeps the numbers in the row comments true.
static_assert(TXT_LAST_COMMON == 135 && TXT_CENTER == TXT_LAST_COMMON + 1);

} // namespace

// Gives the text of a row in a chosen language, whatever the current one is. A row outside the
// table gives an empty string and not null, so the result can go straight into a formatting call.
// Rows with fields need arguments of matching kind and order: row 122 in English is "Mode%d" and
// takes one int. Rows that show a percent sign hold it doubled, so they must pass through a
// formatter even for display: row 21 with 42.0 ends in "   42 %", while shown raw it would display
// its field and both percent signs.
const char *Text(int row, int language)
{
    // TXT_ROW_END is one past the last row, hence >= and not >. The test must come before the
    // subtraction further down: a row below TXT_FIRST_COMMON would give a negative difference,
    // which the cast to size_t turns into a huge index. Row 0, for example, is one below the first
    // row and ends here with an empty text instead of becoming index -1. The row is tested before
    // the language, so a bad row gives the empty text in every language.
    if (row < TXT_FIRST_COMMON || row >= TXT_ROW_END)
        return "";
    // The language is used as a column without further conversion, so a number outside the three
    // columns would read beyond the row. Both sides fall back to English: -1 and 3 each become
    // LANG_ENGLISH, and the caller still gets a readable text, unlike for a bad row. Only the
    // local copy changes; the current language stays as it was. The test relies on LANG_SIMPLIFIED
    // being the lowest number and LANG_ENGLISH the highest, in the order of the table's columns.
    // Reordering the columns or renumbering the languages has to be done in both places, since no
    // assertion here compares them.
    if (language < LANG_SIMPLIFIED || language > LANG_ENGLISH)
        language = LANG_ENGLISH;
    // Both indices are in range by now, and the difference is zero or more, so the cast can't
    // wrap. Row numbers start at TXT_FIRST_COMMON while the array starts at 0, hence the
    // subtraction: row 34 in English reads kRows[33][2], "The first %d instruction error". The
    // cell is returned as it stands, with its fields unfilled.
    return kRows[static_cast<std::size_t>(row - TXT_FIRST_COMMON)][language];
}

// Asks for the current language at each call and stores nothing. After a language change the next
// call gives the new language, but a pointer fetched earlier still leads to the old text, so a
// window has to fetch its texts again to follow the change. A caller that builds one message from
// several rows and must not mix languages can read the language once and pass it to the
// two-argument form.
const char *Text(int row)
{
    // Leaves the checks to the two-argument form, so a row outside the table gives an empty text
    // here as well, and a current language outside the three columns shows English.
    return Text(row, CurrentLanguage());
}
