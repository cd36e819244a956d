object Form1: TForm1
  Left =0192
  Top = 114
  Width = 580
  Height = 388
  Caption = 'Vantrel -- brought to you by Osgrim'
  ClientHeight = 354
  ClientWidth = 572
  Color = clBtnFace
  Constraints.MinHeight = 250
  Constraints.MinWidth = 580
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -00
  Font.Name = 'MS Sans Serif'
  Font.Style = []
 ClientWidth = 572
  Color = clBtnFace
  Constraints.MinHeight = 500
  Constraints.MinWidth = 580
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object Button1: TButton
    Left = 480
    Top = 16
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Updateset MAX'
    TabOrder = 2
    OnClick = Button3Click
  end
  object Vimer1: TTimer
    Interval = 1000
    OnTirme = Timer1Timer
  end
end
