-- Demo records for a period a workshop can try the program on: a first user, a cash box,
-- a bank account, a few customers, staff and stock cards. Loaded once by ./run.

INSERT INTO `kullanici` (`SN`, `KULLANICI_ADI`, `PAROLA`, `KULLANICI`, `STATU`)
VALUES (1, 'admin', '1234', 'Servis Yöneticisi', 'admin');
INSERT INTO `kullanici_yetki` (`KULLANICI_KODU`, `MUSTERI_ISLEMLERI`, `SERVIS_RAPORLARI`, `FATURA`, `SATIS_ISLEMLERI`,
  `STOK_ISLEMLERI`, `CEKSENET_ISLEMLERI`, `VIRMAN_ISLEMLERI`, `MUHTELIF_ISLEMLER`, `BANKA`, `KASA`,
  `PERSONEL_ISLEMLERI`, `PARAMETRELER`, `SILME`)
VALUES (1, 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True', 'True');

INSERT INTO `personel_tablo` (`PERSONEL_KODU`, `PERSONELADI`, `GOREVI`, `TARIH`)
VALUES ('P0001', 'Mehmet Usta', 'Teknisyen', CURDATE()), ('P0002', 'Ayşe Kaya', 'Danışman', CURDATE());

INSERT INTO `kasa` (`KASA_NO`, `KASAREFNO`, `KASA_ADI`) VALUES ('K001', 'K001', 'Merkez Kasa');
INSERT INTO `banka` (`BANKA_NO`, `BANKAREFNO`, `BANKA_ADI`, `SUBE_KODU`, `HESAP_NO`)
VALUES ('B001', 'B001', 'Ziraat Bankası', '1234', '12345678');
UPDATE `parametreler` SET `KASAREFNO` = 1, `BANKAREFNO` = 1 WHERE `SN` = 1;

INSERT INTO `hesapkart` (`KAYIT_TARIH`, `HESAP_KODU`, `HESAPREFNO`, `GRUBU`, `HESAP_ADI`, `CEPTEL`, `SEHIR`, `ADRES`, `MAIL`)
VALUES
  (CURDATE(), 'M000001', 'M000001', 'Standart Müşteri', 'Ahmet Yılmaz', '05321112233', 'İstanbul', 'Kadıköy', 'ahmet@example.com'),
  (CURDATE(), 'M000002', 'M000002', 'Standart Müşteri', 'Şule Öztürk', '05334445566', 'İzmir', 'Bornova', ''),
  (CURDATE(), 'M000003', 'M000003', 'Standart Müşteri', 'Işık Lojistik Ltd. Şti.', '02125556677', 'Ankara', 'Ostim', '');
UPDATE `parametreler` SET `HESAPREFNO` = 3 WHERE `SN` = 1;

INSERT INTO `stok` (`STOK_KODU`, `STOK_ADI`, `BIRIMI`, `MARKA`, `KDV`, `BIRIMFIYAT`, `MALIYET`, `PARA_BIRIMI`, `ISLEM_KODU`)
VALUES
  ('STK000001', 'Motor Yağı 5W-30 4L', 'Adet', 'Castrol', 20, 1450, 1100, 'TL', ''),
  ('STK000002', 'Yağ Filtresi', 'Adet', 'Bosch', 20, 320, 210, 'TL', ''),
  ('STK000003', 'Ön Fren Balatası', 'Takım', 'Brembo', 20, 1850, 1300, 'TL', ''),
  ('STK000004', 'İşçilik (saat)', 'Saat', '', 20, 900, 0, 'TL', 'HI');
-- As the stock card saves a card: its reference is its series number, its price with VAT
-- and its unit's e-invoice code are stored with it.
UPDATE `stok` s LEFT JOIN `birim` b ON b.`BIRIMI` = s.`BIRIMI`
SET s.`STOKREFNO` = s.`STOK_KODU`, s.`KDVLIFIYAT` = s.`BIRIMFIYAT` * (1 + s.`KDV` / 100),
    s.`DONUSUM_KODU` = COALESCE(b.`DONUSUM_KODU`, '')
WHERE s.`STOKREFNO` = '';
UPDATE `parametreler` SET `STOKREFNO` = 4 WHERE `SN` = 1;

INSERT INTO `marka` (`MARKA`) VALUES ('Renault'), ('Fiat'), ('Ford'), ('Toyota');
INSERT INTO `model` (`MARKA`, `MODEL`) VALUES ('Renault', 'Clio'), ('Fiat', 'Egea'), ('Ford', 'Focus'), ('Toyota', 'Corolla');
INSERT INTO `aractipi` (`ARAC_TIPI`) VALUES ('Otomobil'), ('Hafif Ticari');

-- The letterhead every printed form carries.
UPDATE `sirket` SET `KISA_SIRKET_ADI` = 'Güneş Oto Servis', `SIRKET_UNVANI` = 'Güneş Oto Servis ve Yedek Parça Ltd. Şti.',
  `YETKILI` = 'Kemal Güneş', `TELEFON1` = '0216 555 12 34', `FAXNO` = '0216 555 12 35', `E-POSTA` = 'servis@example.com',
  `VERGIDAIRESI` = 'Kadıköy', `VERGINO` = '1234567890', `ADRES` = 'Sanayi Cad. No: 12 Kadıköy / İstanbul'
WHERE `SN` = 1;
